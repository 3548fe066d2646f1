/*
 * Turns requests such as tapping a text into touches on one window, and reads back what that
 * window shows. Searches go through visibleViews(), which lays the window out and lists its views
 * in tree order; gestures on a view go through reachablePoint(), which gives a point a finger can
 * land on or refuses. Typing goes to the shared Keyboard, so it depends on which input has the
 * focus. Changes that wait for the main loop show only after pump(), pumpUntilIdle() or advance().
 */
#include "platform/testing/ScreenTester.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/TextLayout.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/FrontScreen.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardText.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::testing {

using namespace platform::ui;

namespace {

// Checks the ancestors too: a view with alpha 1 inside a hidden parent is not shown. Position
// plays no part here.
bool isShown(const View& view)
{
    for (const View* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

// A hidden view drops its whole subtree, while one off screen drops only itself, since its
// subviews may lie outside its frame. A parent is listed before its children, an order findAll()
// relies on.
void collectVisible(const std::shared_ptr<View>& view, const Rect& screen, std::vector<std::shared_ptr<View>>& out)
{
    if (view->isHidden() || view->alpha() < 0.01)
        return;
    const Rect onScreen = view->convertRect(view->bounds(), nullptr);
    // An empty rectangle covers no area, so a view of zero size is judged by its origin instead.
    if (onScreen.intersects(screen) || (onScreen.isEmpty() && screen.contains(onScreen.origin)))
        out.push_back(view);
    for (const auto& child : view->subviews())
        collectVisible(child, screen, out);
}

}

// The other constructor sets up the window and the touch drivers first; the root is laid out last,
// so the screen can be read at once.
ScreenTester::ScreenTester(std::shared_ptr<ViewController> root)
    : ScreenTester(Window::make({{0, 0}, Screen::main().size()}))
{
    m_window->setRootViewController(std::move(root));
    m_window->makeKeyAndVisible();
    m_window->layoutIfNeeded();
}

// The drivers take the member, as the parameter has been moved from by then. m_window must stay
// declared before them to be set first.
ScreenTester::ScreenTester(std::shared_ptr<Window> window)
    : m_window(std::move(window))
    , m_touches(m_window)
    , m_pinches(m_window)
{
}

std::shared_ptr<ViewController> ScreenTester::topController() const
{
    return frontController(*m_window);
}

std::string ScreenTester::topScreenName() const
{
    auto top = topController();
    return top ? top->className() : std::string();
}

std::string ScreenTester::navigationTitle() const
{
    return frontNavigationTitle(*m_window);
}

std::vector<std::shared_ptr<View>> ScreenTester::visibleViews() const
{
    // Positions are tested against the screen below, so pending layout must run first, even though
    // the method is const.
    m_window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> views;
    collectVisible(m_window, m_window->bounds(), views);
    return views;
}

std::vector<std::string> ScreenTester::visibleTexts() const
{
    std::vector<std::string> texts;
    for (const auto& view : visibleViews()) {
        // A button's title label is the button's text already.
        if (auto parent = view->superview(); parent && dynamic_cast<Button*>(parent.get()) && dynamic_cast<Label*>(view.get()))
            continue;
        // Blanks alone (a text field's inner margin) show nothing.
        if (auto text = displayedText(*view); text && text->find_first_not_of(' ') != std::string::npos)
            texts.push_back(*text);
    }
    return texts;
}

// Each text is searched by itself: "Total" and "5" in two labels do not match "Total 5".
bool ScreenTester::showsTextContaining(const std::string& part) const
{
    for (const auto& text : visibleTexts())
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

std::vector<ScreenTester::CutLabel> ScreenTester::labelsCutShort() const
{
    std::vector<CutLabel> cut;
    for (const auto& view : visibleViews()) {
        const auto* label = dynamic_cast<const Label*>(view.get());
        if (!label || label->numberOfLines() == 1 || label->text().empty() || label->bounds().width() <= 0)
            continue;
        const auto text = label->attributedText() ? *label->attributedText() : AttributedText::plain(label->text());
        const double width = label->bounds().width();
        // Lays the text out twice at the label's width, with and without its height as a limit. If
        // three lines are wanted and the frame has room for two, the label is reported as 2 of 3.
        const int shown = TextLayout::make(text, label->textStyle(), width, label->bounds().height())->lineCount();
        const int wanted = TextLayout::make(text, label->textStyle(), width)->lineCount();
        if (shown < wanted)
            cut.push_back({label->text(), shown, wanted});
    }
    return cut;
}

std::optional<ScreenTester::Alert> ScreenTester::alert() const
{
    // Any other kind of presented controller fails the cast and counts as no alert.
    auto alert = std::dynamic_pointer_cast<AlertController>(m_window->topPresentedViewController());
    if (!alert)
        return std::nullopt;
    Alert result{alert->alertTitle(), alert->message(), {}};
    for (const auto& action : alert->displayedActions())
        result.buttons.push_back(action->title());
    return result;
}

std::shared_ptr<View> ScreenTester::firstWhere(const std::function<bool(const View&)>& predicate) const
{
    for (const auto& view : visibleViews())
        if (predicate(*view))
            return view;
    return nullptr;
}

std::shared_ptr<View> ScreenTester::find(const std::string& text) const
{
    auto all = findAll(text);
    return all.empty() ? nullptr : all.front();
}

std::vector<std::shared_ptr<View>> ScreenTester::findAll(const std::string& text) const
{
    std::vector<std::shared_ptr<View>> found;
    for (const auto& view : visibleViews()) {
        // The whole text must match, so "Save" does not find "Save all". A title label is dropped
        // only when its button was the last match, which works because a parent comes before its
        // children.
        auto shown = displayedText(*view);
        if (!shown || *shown != text)
            continue;
        // The button, not its title label.
        if (auto parent = view->superview(); parent && dynamic_cast<Button*>(parent.get()) && !found.empty() && found.back() == parent)
            continue;
        found.push_back(view);
    }
    return found;
}

std::shared_ptr<View> ScreenTester::findTag(long tag) const
{
    return firstWhere([tag](const View& v) { return v.tag() == tag; });
}

std::shared_ptr<View> ScreenTester::findId(const std::string& id) const
{
    return firstWhere([&id](const View& v) { return v.accessibilityIdentifier() == id; });
}

std::optional<Point> ScreenTester::reachablePoint(const std::shared_ptr<View>& view) const
{
    // A view of another window, or of none, is refused, because the point is hit tested in this
    // window only.
    if (!view || !isShown(*view) || view->window() != m_window)
        return std::nullopt;
    m_window->layoutIfNeeded();
    // Aims at the middle of the part inside the window, not of the whole view: in a window 800
    // high, a view from y 700 to 900 is touched at y 750.
    const Rect visible = view->convertRect(view->bounds(), nullptr).intersection(m_window->bounds());
    if (visible.isEmpty())
        return std::nullopt;
    const Point point = visible.center();
    auto hit = m_window->hitTest(point);
    if (!hit)
        return std::nullopt;
    // A touch on a subview counts as reaching the view that holds it.
    if (hit == view || hit->isDescendantOf(view.get()))
        return point;
    // A label or image inside something that takes the touch (a cell, a plain view with a
    // gesture) is reached through it; a control must take the touch itself.
    if (!dynamic_cast<Control*>(view.get()) && view->isDescendantOf(hit.get()))
        return point;
    return std::nullopt;
}

bool ScreenTester::tap(const std::string& text)
{
    // Only the first match in tree order is tried. When there is none, the null view makes
    // reachablePoint() refuse.
    return tap(find(text));
}

bool ScreenTester::tap(const std::shared_ptr<View>& view)
{
    auto point = reachablePoint(view);
    if (!point)
        return false;
    m_touches.tap(*point);
    return true;
}

// Takes the point as given, without reachablePoint(); the result only tells whether the driver
// found something to touch.
bool ScreenTester::tapAt(Point point)
{
    m_window->layoutIfNeeded();
    return m_touches.tap(point) != nullptr;
}

bool ScreenTester::longPress(const std::string& text, double seconds)
{
    return longPress(find(text), seconds);
}

bool ScreenTester::longPress(const std::shared_ptr<View>& view, double seconds)
{
    auto point = reachablePoint(view);
    if (!point)
        return false;
    m_touches.longPress(*point, seconds);
    return true;
}

bool ScreenTester::swipe(const std::shared_ptr<View>& view, Direction direction, double distance)
{
    auto point = reachablePoint(view);
    if (!point)
        return false;
    // The direction is the finger's, and y grows downwards: Up by 150 from (100, 300) ends at
    // (100, 150). Only the start is checked for reach.
    Point end = *point;
    switch (direction) {
    case Direction::Left:
        end.x -= distance;
        break;
    case Direction::Right:
        end.x += distance;
        break;
    case Direction::Up:
        end.y -= distance;
        break;
    case Direction::Down:
        end.y += distance;
        break;
    }
    m_touches.drag(*point, end, 10);
    return true;
}

bool ScreenTester::pinch(const std::shared_ptr<View>& view, double scale)
{
    auto point = reachablePoint(view);
    return point && pinchAt(*point, scale);
}

bool ScreenTester::pinchAt(Point pointInWindow, double scale)
{
    return m_pinches.pinch(pointInWindow, scale, 10) != nullptr;
}

bool ScreenTester::typeInto(const std::string& fieldTextOrPlaceholder, const std::string& text)
{
    // A label may show the same words as the field's placeholder, so matches that take no keyboard
    // input are passed over.
    for (const auto& view : findAll(fieldTextOrPlaceholder))
        if (dynamic_cast<KeyboardInput*>(view.get()))
            return typeInto(view, text);
    return false;
}

bool ScreenTester::typeInto(const std::shared_ptr<View>& field, const std::string& text)
{
    if (!field || !dynamic_cast<KeyboardInput*>(field.get()))
        return false;
    // A field that has the focus already is not tapped again.
    if (!field->isFirstResponder() && !tap(field))
        return false;
    // A tap can land without giving the focus. Typing on would then send the characters to
    // whichever input holds it.
    if (!field->isFirstResponder())
        return false;
    for (const std::string& character : keyboardtext::characters(text))
        Keyboard::shared().type(character);
    return true;
}

// Takes no field: the text goes through the shared keyboard, so an input must have been focused
// before, for example by typeInto().
void ScreenTester::composeMarkedText(const std::string& marked)
{
    Keyboard::shared().setMarkedText(marked);
}

void ScreenTester::commitMarkedText(const std::string& text)
{
    Keyboard::shared().commitMarkedText(text);
}

void ScreenTester::pressReturn()
{
    Keyboard::shared().pressReturn();
}

bool ScreenTester::tapAlertButton(const std::string& title)
{
    auto alert = std::dynamic_pointer_cast<AlertController>(m_window->topPresentedViewController());
    if (!alert)
        return false;
    // A button with the right title that cannot be reached is passed over, and the search goes on
    // to the next one.
    for (const auto& button : alert->actionButtons())
        if (button->currentTitle() == title && tap(button))
            return true;
    return false;
}

// Tries the back button first, then the bar's left views in order until one can be tapped. True
// means that a tap was made, not that the screen has changed.
bool ScreenTester::tapBack()
{
    auto content = topController();
    auto nav = content ? content->navigationController() : nullptr;
    if (!nav || nav->isNavigationBarHidden())
        return false;
    const auto& bar = nav->navigationBar();
    if (auto back = bar->backButton(); back && tap(back))
        return true;
    for (const auto& view : bar->leftViews())
        if (tap(view))
            return true;
    return false;
}

bool ScreenTester::scrollToRow(const std::shared_ptr<TableView>& table, IndexPath path)
{
    // The order matters: the section is checked before the table is asked for its number of rows.
    if (!table || path.section < 0 || path.section >= table->numberOfSections() || path.row < 0
        || path.row >= table->numberOfRowsInSection(path.section))
        return false;
    // Scrolls without animation, so the cell can be asked for at once, with no clock to advance.
    table->scrollToRow(path, TableView::ScrollPosition::Middle, false);
    return table->cellForRowAtIndexPath(path) != nullptr;
}

bool ScreenTester::tapRow(const std::shared_ptr<TableView>& table, IndexPath path)
{
    if (!scrollToRow(table, path))
        return false;
    // The cell may still be out of a finger's reach, for instance under a bar, and tap() then
    // returns false.
    return tap(table->cellForRowAtIndexPath(path));
}

bool ScreenTester::pullDown(const std::shared_ptr<ScrollView>& scrollView, double distance)
{
    if (!scrollView || !isShown(*scrollView))
        return false;
    m_window->layoutIfNeeded();
    const Rect visible = scrollView->convertRect(scrollView->bounds(), nullptr).intersection(m_window->bounds());
    if (visible.isEmpty())
        return false;
    // Starts just inside the top edge of the visible part: with that edge at y 100 and a distance
    // of 100, the finger goes from 105 to 205. The content is not scrolled to its top beforehand.
    const Point start{visible.midX(), visible.minY() + 5};
    auto hit = m_window->hitTest(start);
    // Something lying over the scroll view would take the drag in its place, so the pull is
    // refused.
    if (!hit || (hit != scrollView && !hit->isDescendantOf(scrollView.get())))
        return false;
    m_touches.drag(start, {start.x, start.y + distance}, 10);
    return true;
}

void ScreenTester::pump()
{
    RunLoop::main().pump();
    // What ran in the loop may have changed views, so layout follows it.
    m_window->layoutIfNeeded();
}

void ScreenTester::pumpUntilIdle()
{
    RunLoop& loop = RunLoop::main();
    // The limit ends the loop even when an animation never finishes.
    for (int round = 0; round < 1000; ++round) {
        loop.runUntilIdle();
        m_window->layoutIfNeeded();
        // Only a virtual clock can be moved on from here; with a real one the first round is the
        // last.
        if (View::animationsInFlight() == 0 || !Clock::shared().isVirtual())
            break;
        double due = 0;
        if (!loop.nextDueTime(due))
            break;
        auto& clock = static_cast<VirtualClock&>(Clock::shared());
        // Jumps straight to the next due time: at 2.0 with work due at 2.25 it advances 0.25, and
        // work already overdue gives 0, so time never runs backwards. Timers that fall due while
        // an animation is in flight therefore run as well.
        clock.advance(std::max(0.0, due - clock.now()));
    }
    loop.runUntilIdle();
    m_window->layoutIfNeeded();
}

void ScreenTester::advance(double seconds)
{
    // A virtual clock is moved by the whole amount at once. With a real clock the condition never
    // holds, so the loop runs for the full time.
    if (Clock::shared().isVirtual())
        static_cast<VirtualClock&>(Clock::shared()).advance(seconds);
    else
        RunLoop::main().runUntil([] { return false; }, seconds);
    RunLoop::main().runUntilIdle();
    m_window->layoutIfNeeded();
}

bool ScreenTester::snapshot(const std::string& path) const
{
    m_window->layoutIfNeeded();
    return renderToPng(*m_window, path, Screen::main().scale());
}

}

/*
 * Keeps the root controller's view at the bottom of the window, pairs the appearance calls around
 * each change of it, and follows the chain of presented controllers to find the one in front. It
 * also sets the focus aside while a modal layer is up and joins layout requests into one pass on
 * the main queue. Focus and the scheduled mark belong to each window, while the key window is the
 * application's.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace platform::ui {

namespace {

// Clears the "scheduled" mark when the pass has run or was dropped with the run loop's queue.
struct ScheduledMark {
    // Shared with the window, so a queued pass can still clear it after the window is destroyed.
    std::shared_ptr<bool> flag;
    ~ScheduledMark() { *flag = false; }
};

}

Window::Window(const Rect& frame) : View(frame)
{
    setHidden(true);
}

Window::~Window() = default;

std::shared_ptr<Window> Window::make(const Rect& frame)
{
    return std::make_shared<Window>(frame);
}

void Window::setRootViewController(std::shared_ptr<ViewController> root)
{
    if (root == m_root)
        return;
    // A hidden window sends no appearance calls here; makeKeyAndVisible sends them to the root
    // once the window shows.
    const bool visible = !isHidden();
    if (auto old = m_root) {
        old->tearDownPresentedChain();
        if (visible)
            old->beginAppearanceTransition(false, false);
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this)
            view->removeFromSuperview();
        if (visible)
            old->endAppearanceTransition();
    }
    m_root = std::move(root);
    if (!m_root)
        return;
    auto view = m_root->view();
    view->setFrame(bounds());
    if (visible)
        m_root->beginAppearanceTransition(true, false);
    // Index 0 keeps the root's view beneath any subviews the window already has.
    insertSubview(view, 0);
    if (visible)
        m_root->endAppearanceTransition();
}

void Window::makeKeyAndVisible()
{
    Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
    // A window already showing only becomes key, since a second pair of appearance calls would
    // tell the root it appeared twice.
    if (!isHidden())
        return;
    setHidden(false);
    if (m_root) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

bool Window::isKeyWindow() const
{
    return Application::sharedApplication().keyWindow().get() == this;
}

std::shared_ptr<ViewController> Window::topPresentedViewController() const
{
    auto top = m_root;
    while (top && top->presentedViewController())
        top = top->presentedViewController();
    return top;
}

ViewController::StatusBarStyle Window::statusBarStyle() const
{
    auto front = topPresentedViewController();
    return front ? front->effectiveStatusBarStyle() : ViewController::StatusBarStyle::Default;
}

void Window::keepFocusAsideFor(const View& layer)
{
    Responder* focused = m_focus.holder();
    // Focus already inside the layer stays put and no entry is made, so giveBackFocusKeptFor later
    // finds nothing to do.
    if (!focused || focused->isWithin(layer))
        return;
    auto kept = std::make_unique<FocusSlot>(FocusSlot::Role::KeepAside);
    forceResignFirstResponder(m_focus);
    kept->hold(*focused);
    m_keptFocus.push_back({&layer, std::move(kept)});
}

void Window::giveBackFocusKeptFor(const View& layer)
{
    auto entry = std::find_if(m_keptFocus.begin(), m_keptFocus.end(), [&](const auto& k) { return k.layer == &layer; });
    if (entry == m_keptFocus.end())
        return;
    // The slot is moved out before the erase destroys its entry, and the list is settled before
    // becomeFirstResponder runs.
    const auto kept = std::move(entry->kept);
    m_keptFocus.erase(entry);
    Responder* below = kept->release();
    if (below && !m_focus.holder() && below->isWithin(*this) && below->canTakeFocusBack())
        below->becomeFirstResponder();
}

void Window::scheduleLayoutPass()
{
    if (*m_layoutScheduled)
        return;
    *m_layoutScheduled = true;
    std::weak_ptr<View> weak = weak_from_this();
    auto mark = std::make_shared<ScheduledMark>(ScheduledMark{m_layoutScheduled});
    // The flag is cleared before the layout runs, so a request made during it schedules a further
    // pass instead of being lost. The task holds the window weakly and does not keep it alive.
    dispatch::mainQueue().async([weak, mark] {
        *mark->flag = false;
        if (auto self = weak.lock())
            self->layoutIfNeeded();
    });
}

std::shared_ptr<View> Window::hitTest(Point point)
{
    if (Application::sharedApplication().isIgnoringInteractionEvents())
        return nullptr;
    return View::hitTest(point);
}

void Window::layoutSubviews()
{
    // Screens fill the window: the root's and every presented controller's view.
    for (auto controller = m_root; controller; controller = controller->presentedViewController())
        if (auto view = controller->viewIfLoaded(); view && view->superview().get() == this)
            view->setFrame(bounds());
}

}

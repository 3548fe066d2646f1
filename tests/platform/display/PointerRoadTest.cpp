// The desktop's pointer on its road into the screens: which view a button's touch reaches and
// which list a wheel turn or a drag moves, for every kind of view and state the window meets.
#include "platform/display/WheelScroll.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "tests/platform/display/DesktopInputFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

// A view that writes the touches it is handed into the scene's log, under its name.
class LoggingView : public View {
public:
    // The log is taken by reference, so the logging views of a case write into one list and the
    // order of touches between views can be checked too.
    LoggingView(const Rect& frame, std::string name, std::vector<std::string>& log) : View(frame), m_name(std::move(name)), m_log(log) {}
    void touchesBegan(const Touch&) override { m_log.push_back(m_name + " began"); }
    void touchesMoved(const Touch&) override { m_log.push_back(m_name + " moved"); }
    void touchesEnded(const Touch&) override { m_log.push_back(m_name + " ended"); }
    void touchesCancelled(const Touch&) override { m_log.push_back(m_name + " cancelled"); }

private:
    std::string m_name;
    // Not owned. It belongs to the scene, which has to outlive every touch sent to this view.
    std::vector<std::string>& m_log;
};

// The views of one case, on the root screen: "back" fills the screen; the case adds the rest.
struct Scene {
    // Must be set before the helpers below are called without a parent, because they then add
    // their view here.
    std::shared_ptr<View> root;
    std::vector<std::string> log;
    std::map<std::string, std::shared_ptr<View>> views;

    // The frame is in the parent's coordinates. A view added later lies above its earlier
    // siblings, so the order of calls in a case decides which one is hit.
    std::shared_ptr<LoggingView> logging(const std::string& name, const Rect& frame, const std::shared_ptr<View>& parent = {})
    {
        auto view = std::make_shared<LoggingView>(frame, name, log);
        (parent ? parent : root)->addSubview(view);
        views[name] = view;
        return view;
    }

    // Scroll views write nothing to the log. A case checks them by their offsets, looked up under
    // this name.
    std::shared_ptr<ScrollView> scroll(const std::string& name, const Rect& frame, Size content, const std::shared_ptr<View>& parent = {})
    {
        auto view = ScrollView::make(frame);
        view->setContentSize(content);
        (parent ? parent : root)->addSubview(view);
        views[name] = view;
        return view;
    }

    // An unknown name throws from at(), while the name of a view that is not a scroll view gives
    // null, which the test asserts against.
    std::shared_ptr<ScrollView> scrollNamed(const std::string& name) const
    {
        return std::dynamic_pointer_cast<ScrollView>(views.at(name));
    }
};

struct PointerCase {
    const char* name;
    // Runs after "back" has been added, so what it adds lies on top of that view.
    std::function<void(Scene&)> build;
    std::function<void(display::InputTranslator&)> act;
    // The whole log in order, including the "button action" entries that button targets write. An
    // empty list means that not even "back" was touched.
    std::vector<std::string> touches;
    // Lists and their content offsets (y, or x for names ending in "sideways") after the act.
    std::map<std::string, double> offsets;
    // A drag lets go with speed: the list may glide on past where the finger left it.
    bool offsetsAtLeast = false;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const PointerCase& c, std::ostream* out)
{
    *out << c.name;
}

void clickAt(display::InputTranslator& input, Point point)
{
    input.buttonDown(point);
    input.buttonUp(point);
}

// Covers x 50 to 250 and y 100 to 300 on the screen. Children of the card are placed from its
// corner, so a badge at {10, 10} begins at {60, 110}.
const Rect kCard{50, 100, 200, 200};
const Point kInCard{100, 150};

const std::vector<PointerCase>& pointerCases()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Each entry gives name, build, act, touches and offsets, with the at-least flag last where it
    // is needed.
    static const std::vector<PointerCase> cases{
        {"AClickIsOneTouchOnTheViewUnderThePointer",
            [](Scene& s) { s.logging("card", kCard); },
            [](auto& input) { clickAt(input, kInCard); },
            {"card began", "card ended"}, {}},
        {"ADragWithTheButtonMovesTheTouch",
            [](Scene& s) { s.logging("card", kCard); },
            [](auto& input) {
                input.buttonDown(kInCard);
                input.pointerMoved({110, 160});
                // Outside the card, yet this move and the release still go to it: a touch stays
                // with the view it began on.
                input.pointerMoved({400, 500});
                input.buttonUp({400, 500});
            },
            {"card began", "card moved", "card moved", "card ended"}, {}},
        {"MovesWithoutTheButtonAndALoneReleaseDoNothing",
            [](Scene& s) { s.logging("card", kCard); },
            [](auto& input) {
                // No button is down, so there is no touch to move or end, and "back" hears nothing
                // either.
                input.pointerMoved(kInCard);
                input.buttonUp(kInCard);
            },
            {}, {}},
        {"ThePointerLeavingCancelsTheTouch",
            [](Scene& s) { s.logging("card", kCard); },
            [](auto& input) {
                input.buttonDown(kInCard);
                input.pointerLost();
                // The touch is already cancelled, so this late release must not add an "ended"
                // after it.
                input.buttonUp(kInCard);
            },
            {"card began", "card cancelled"}, {}},
        {"APressWithoutItsReleaseIsCancelledByTheNext",
            [](Scene& s) { s.logging("card", kCard); },
            [](auto& input) {
                input.buttonDown(kInCard);
                // The press inside this click arrives while the first touch is still open. That
                // one has to be closed with a cancel before the new one begins.
                clickAt(input, kInCard);
            },
            {"card began", "card cancelled", "card began", "card ended"}, {}},
        {"AHiddenViewIsClickedThrough",
            [](Scene& s) { s.logging("card", kCard)->setHidden(true); },
            [](auto& input) { clickAt(input, kInCard); },
            {"back began", "back ended"}, {}},
        {"ATransparentViewIsClickedThrough",
            [](Scene& s) { s.logging("card", kCard)->setAlpha(0.005); },
            [](auto& input) { clickAt(input, kInCard); },
            {"back began", "back ended"}, {}},
        {"AFaintViewStillTakesTheClick",
            [](Scene& s) { s.logging("card", kCard)->setAlpha(0.02); },
            [](auto& input) { clickAt(input, kInCard); },
            {"card began", "card ended"}, {}},
        {"AViewThatTakesNoTouchesPassesThemToItsParent",
            [](Scene& s) { s.logging("badge", {10, 10, 50, 50}, s.logging("card", kCard))->setUserInteractionEnabled(false); },
            [](auto& input) { clickAt(input, {70, 120}); },
            {"card began", "card ended"}, {}},
        {"AViewThatTakesNoTouchesKeepsThemFromItsChildren",
            [](Scene& s) {
                auto card = s.logging("card", kCard);
                s.logging("badge", {10, 10, 50, 50}, card);
                // Turning the card off takes its whole subtree out of the search. The click at
                // {70, 120} is inside the badge, but it lands on "back".
                card->setUserInteractionEnabled(false);
            },
            [](auto& input) { clickAt(input, {70, 120}); },
            {"back began", "back ended"}, {}},
        {"AChildOutsideItsParentIsNotReached",
            [](Scene& s) { s.logging("badge", {190, 190, 50, 50}, s.logging("card", kCard)); },
            [](auto& input) { clickAt(input, {280, 330}); },
            {"back began", "back ended"}, {}},
        {"TheTopmostOfOverlappingViewsTakesTheClick",
            [](Scene& s) {
                s.logging("card", kCard);
                // Covers x 80 to 180 and y 120 to 220, so the clicked point {100, 150} lies in
                // both views and the one added last wins.
                s.logging("cover", {80, 120, 100, 100});
            },
            [](auto& input) { clickAt(input, kInCard); },
            {"cover began", "cover ended"}, {}},
        {"AClickOnAnEnabledButtonSendsItsAction",
            [](Scene& s) {
                auto button = Button::make(kCard);
                // The capture binds to the scene's log itself and not to the parameter s, which is
                // gone by the time the action fires.
                button->addTarget(Control::TouchUpInside, [&log = s.log](Control&) { log.push_back("button action"); });
                s.root->addSubview(button);
            },
            [](auto& input) { clickAt(input, kInCard); },
            {"button action"}, {}},
        {"AClickOnADisabledButtonSendsNoActionAndFallsThrough",
            [](Scene& s) {
                auto button = Button::make(kCard);
                // A disabled button does not swallow the click. "back" behind it gets both the
                // press and the release.
                button->setEnabled(false);
                button->addTarget(Control::TouchUpInside, [&log = s.log](Control&) { log.push_back("button action"); });
                s.root->addSubview(button);
            },
            [](auto& input) { clickAt(input, kInCard); },
            {"back began", "back ended"}, {}},
        {"AReleaseOutsideTheButtonSendsNothing",
            [](Scene& s) {
                auto button = Button::make(kCard);
                button->addTarget(Control::TouchUpInside, [&log = s.log](Control&) { log.push_back("button action"); });
                s.root->addSubview(button);
            },
            [](auto& input) {
                input.buttonDown(kInCard);
                // The touch still belongs to the button although the pointer has left it, so
                // "back" logs nothing and the expected list is empty.
                input.pointerMoved({350, 600});
                input.buttonUp({350, 600});
            },
            {}, {}},
        {"WhileTheApplicationIgnoresTouchesClicksAndWheelReachNothing",
            [](Scene& s) {
                s.logging("card", kCard);
                s.scroll("list", {0, 350, 375, 200}, {375, 1000});
                // Begun while the scene is built, so it is already in force for the first click
                // and the wheel turn. The act ends it halfway through.
                Application::sharedApplication().beginIgnoringInteractionEvents();
            },
            [](auto& input) {
                clickAt(input, kInCard);
                input.wheel({100, 400}, {0, -1});
                Application::sharedApplication().endIgnoringInteractionEvents();
                // Shows that input works again afterwards: the one pair of entries expected comes
                // from this click, not from the one before.
                clickAt(input, kInCard);
            },
            {"card began", "card ended"}, {{"list", 0}}},
        {"TheWheelScrollsTheListUnderThePointer",
            [](Scene& s) {
                // The two lists lie one below the other and the pointer is over the first. A
                // negative y turn increases the offset, so two notches down give two wheel steps.
                s.scroll("list", {0, 0, 375, 300}, {375, 1000});
                s.scroll("other", {0, 300, 375, 300}, {375, 1000});
            },
            [](auto& input) { input.wheel({100, 100}, {0, -2}); },
            {}, {{"list", 2 * display::kWheelStep}, {"other", 0}}},
        {"TheWheelOverAViewInAListScrollsTheList",
            [](Scene& s) { s.logging("row", {0, 0, 375, 60}, s.scroll("list", {0, 0, 375, 300}, {375, 1000})); },
            [](auto& input) { input.wheel({100, 30}, {0, -1}); },
            {}, {{"list", display::kWheelStep}}},
        {"TheWheelOverAViewThatTakesNoTouchesScrollsTheListBelow",
            [](Scene& s) {
                s.scroll("list", {0, 0, 375, 300}, {375, 1000});
                // The label is a sibling lying over the list, not a child of it, so the turn has
                // to pass through it to what lies beneath.
                s.logging("label", {0, 0, 375, 60})->setUserInteractionEnabled(false);
            },
            [](auto& input) { input.wheel({100, 30}, {0, -1}); },
            {}, {{"list", display::kWheelStep}}},
        {"AListWithScrollingOffPassesTheWheelToTheOneAroundIt",
            [](Scene& s) {
                auto outer = s.scroll("outer", {0, 0, 375, 667}, {375, 2000});
                // The pointer at y 200 is over both lists. The inner one has room to move, so only
                // the switched-off scrolling sends the turn outwards.
                s.scroll("inner", {0, 100, 375, 300}, {375, 1000}, outer)->setScrollEnabled(false);
            },
            [](auto& input) { input.wheel({100, 200}, {0, -1}); },
            {}, {{"outer", display::kWheelStep}, {"inner", 0}}},
        {"AListThatCannotMoveThatWayPassesTheWheelOn",
            [](Scene& s) {
                auto outer = s.scroll("outer", {0, 0, 375, 667}, {375, 2000});
                // 700 is the inner list's end: content 1000 less height 300. It cannot go further
                // down, so the outer list takes the turn.
                s.scroll("inner", {0, 100, 375, 300}, {375, 1000}, outer)->setContentOffset({0, 700});
            },
            [](auto& input) { input.wheel({100, 200}, {0, -1}); },
            {}, {{"outer", display::kWheelStep}, {"inner", 700}}},
        {"AHiddenListTakesNoWheel",
            [](Scene& s) {
                s.scroll("below", {0, 0, 375, 667}, {375, 2000});
                s.scroll("hidden", {0, 0, 375, 300}, {375, 1000})->setHidden(true);
            },
            [](auto& input) { input.wheel({100, 100}, {0, -1}); },
            {}, {{"below", display::kWheelStep}, {"hidden", 0}}},
        {"AListThatTakesNoTouchesTakesNoWheel",
            [](Scene& s) {
                s.scroll("below", {0, 0, 375, 667}, {375, 2000});
                // Still visible, unlike the hidden list in the case above, but the turn goes to
                // the list below all the same.
                s.scroll("inert", {0, 0, 375, 300}, {375, 1000})->setUserInteractionEnabled(false);
            },
            [](auto& input) { input.wheel({100, 100}, {0, -1}); },
            {}, {{"below", display::kWheelStep}, {"inert", 0}}},
        {"ASidewaysTurnMovesOnlyWhatScrollsSideways",
            [](Scene& s) {
                auto outer = s.scroll("outer", {0, 0, 375, 667}, {375, 2000});
                // Its content is wider than its frame but no taller, and the outer list's is
                // taller but no wider, so each can move along one axis only.
                s.scroll("stripsideways", {0, 100, 375, 100}, {1500, 100}, outer);
            },
            [](auto& input) {
                // Here, above the strip, nothing scrolls sideways, so the turn is dropped. The
                // next one is over the strip and moves it; a positive x increases the offset.
                input.wheel({100, 50}, {1, 0});
                input.wheel({100, 150}, {2, 0});
            },
            {}, {{"outer", 0}, {"stripsideways", 2 * display::kWheelStep}}},
        {"TheWheelWhileTheButtonIsDownMovesNothing",
            [](Scene& s) { s.scroll("list", {0, 0, 375, 300}, {375, 1000}); },
            [](auto& input) {
                input.buttonDown({100, 100});
                input.wheel({100, 100}, {0, -1});
                // Closes the press, so the case does not end with the button still down.
                input.pointerLost();
            },
            {}, {{"list", 0}}},
        {"NoTurnMovesNothing",
            [](Scene& s) { s.scroll("list", {0, 0, 375, 300}, {375, 1000}); },
            [](auto& input) { input.wheel({100, 100}, {0, 0}); },
            {}, {{"list", 0}}},
        {"TheWheelNeverPullsAListPastItsEnds",
            [](Scene& s) {
                s.scroll("top", {0, 0, 375, 300}, {375, 1000});
                // The furthest offset is 1000 - 300 = 700, so only 20 points are left and the turn
                // of three notches is cut short there.
                s.scroll("end", {0, 300, 375, 300}, {375, 1000})->setContentOffset({0, 680});
            },
            [](auto& input) {
                input.wheel({100, 100}, {0, 3});
                input.wheel({100, 400}, {0, -3});
            },
            {}, {{"top", 0}, {"end", 700}}},
        {"AShortListDoesNotMove",
            [](Scene& s) { s.scroll("list", {0, 0, 375, 300}, {375, 200}); },
            [](auto& input) { input.wheel({100, 100}, {0, -1}); },
            {}, {{"list", 0}}},
        {"ADragScrollsTheListAsAFingerDoes",
            [](Scene& s) { s.scroll("list", {0, 0, 375, 600}, {375, 3000}); },
            [](auto& input) {
                input.buttonDown({100, 500});
                // Six moves of 50 points, from 450 to 200. Together with the press at 500 the
                // pointer travels 300 points upwards, which is the least offset expected.
                for (double y = 450; y >= 200; y -= 50)
                    input.pointerMoved({100, y});
                input.buttonUp({100, 200});
            },
            {}, {{"list", 300}}, true},
    };
    return cases;
}

class PointerRoad : public vqtest::DesktopInputTest, public ::testing::WithParamInterface<PointerCase> {
protected:
    // Ignoring touches is a state of the shared application and outlives a test. If a case left it
    // on, later tests would get no input. The loop ends every nested call before the base class
    // tears down the rest.
    void TearDown() override
    {
        auto& application = Application::sharedApplication();
        while (application.isIgnoringInteractionEvents())
            application.endIgnoringInteractionEvents();
        DesktopInputTest::TearDown();
    }
};

TEST_P(PointerRoad, ReachesTheRightViewOrList)
{
    const auto& c = GetParam();
    Scene scene;
    scene.root = root;
    // Added first so that it lies beneath the views of the case and catches whatever they let
    // through.
    scene.logging("back", root->bounds());
    c.build(scene);
    c.act(*input);
    // Compares the complete log, so an extra touch fails the case as surely as a missing one.
    EXPECT_EQ(scene.log, c.touches);
    for (const auto& [name, expected] : c.offsets) {
        auto list = scene.scrollNamed(name);
        // Stops the test here on null, because the pointer is dereferenced just below.
        ASSERT_TRUE(list) << name;
        // The suffix of the name picks the axis to check, so a list meant to move sideways must be
        // named that way in the table.
        const bool sideways = name.ends_with("sideways");
        const double offset = sideways ? list->contentOffset().x : list->contentOffset().y;
        if (c.offsetsAtLeast)
            EXPECT_GE(offset, expected) << name;
        else
            EXPECT_EQ(offset, expected) << name;
    }
}

// GoogleTest builds the test names from these, so each must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PointerRoad, ::testing::ValuesIn(pointerCases()),
    [](const auto& param) { return std::string(param.param.name); });

}

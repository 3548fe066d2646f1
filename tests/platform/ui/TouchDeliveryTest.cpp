/*
 * Drives simulated touches through a small view tree and checks who hears about them: control
 * targets, plain views or gesture recognizers. The fixture places one button at the top left of a
 * root view and records each event code the button sends, in order. Tests add covers, labels or
 * recognizers, then tap or drag through a TouchDriver bound to the root. Recognizers that depend
 * on time are tested by advancing the fixture's clock by hand, so the order of touches and clock
 * steps decides the outcome.
 */
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

class TouchDelivery : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        root = View::make({0, 0, 320, 480});
        button = Button::make({10, 10, 100, 40});
        button->setTitle("OK");
        root->addSubview(button);
        // Listening for the whole touch mask lets a test check both the order of events and that
        // none arrived.
        button->addTarget(Control::AllTouchEvents, [this](Control&, unsigned event) { events.push_back(event); });
    }

    std::shared_ptr<View> root;
    std::shared_ptr<Button> button;
    std::vector<unsigned> events;
};

TEST_F(TouchDelivery, TapOnButtonSendsTouchDownThenTouchUpInside)
{
    TouchDriver touch{root};
    EXPECT_EQ(touch.tap(*button), button);
    EXPECT_EQ(events, (std::vector<unsigned>{Control::TouchDown, Control::TouchUpInside}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(TouchDelivery, ReleasingFarOutsideSendsTouchUpOutside)
{
    TouchDriver touch{root};
    touch.began({20, 20});
    EXPECT_TRUE(button->isHighlighted());
    // The button spans x 10 to 110 and y 10 to 50, so this point is far outside. The highlight
    // must drop during the move, while the finger is still down.
    touch.moved({300, 400});
    EXPECT_FALSE(button->isHighlighted());
    touch.ended({300, 400});
    // Only the last event is compared, because drag events may be recorded between the press and
    // the release.
    EXPECT_EQ(events.back(), unsigned(Control::TouchUpOutside));
    EXPECT_EQ(std::count(events.begin(), events.end(), unsigned(Control::TouchUpInside)), 0);
}

// One way of keeping a tap from the button. The callback is a plain function pointer, so its
// lambda can't capture and gets the views as arguments. The name becomes part of the test's name,
// where GoogleTest accepts only letters, digits and underscores.
struct Blocker {
    const char* name;
    void (*apply)(View& root, Button& button);
};

class UnreachableButton : public TouchDelivery, public ::testing::WithParamInterface<Blocker> {};

TEST_P(UnreachableButton, GetsNoEvents)
{
    GetParam().apply(*root, *button);
    TouchDriver touch{root};
    // This point is inside the button's frame, so only the applied change can keep the events
    // away. In the covered case, the view added last lies in front and takes the hit.
    touch.tap(Point{30, 30});
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreachableButton,
                         ::testing::Values(Blocker{"hidden", [](View&, Button& b) { b.setHidden(true); }},
                                           Blocker{"transparent", [](View&, Button& b) { b.setAlpha(0); }},
                                           Blocker{"inert", [](View&, Button& b) { b.setUserInteractionEnabled(false); }},
                                           Blocker{"disabled", [](View&, Button& b) { b.setEnabled(false); }},
                                           Blocker{"covered",
                                                   [](View& r, Button&) { r.addSubview(View::make({0, 0, 200, 200})); }},
                                           Blocker{"parentHidden", [](View& r, Button&) { r.setHidden(true); }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(TouchDelivery, TappingAViewOutsideTheTreeTouchesNothing)
{
    auto stray = Button::make({10, 10, 100, 40});
    int taps = 0;
    stray->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
    TouchDriver touch{root};
    // The stray button has the same frame as the one in the tree. A driver that went by
    // coordinates alone would press the wrong button.
    EXPECT_EQ(touch.tap(*stray), nullptr);
    EXPECT_TRUE(events.empty()) << "the button at the same place in the tree is not hit either";
    EXPECT_EQ(taps, 0);
}

TEST_F(TouchDelivery, LabelOverButtonLetsTheTapThrough)
{
    root->addSubview(Label::make("over", Font::systemFont(12)));
    // The label now covers the button just as the plain view does in the covered case, yet the tap
    // passes through it.
    root->subviews().back()->setFrame({0, 0, 200, 200});
    TouchDriver touch{root};
    touch.tap(Point{30, 30});
    EXPECT_EQ(events.back(), unsigned(Control::TouchUpInside));
}

TEST_F(TouchDelivery, SendActionsRunsOnlyMatchingActionsAndRemovedOnesStayGone)
{
    int taps = 0, changes = 0;
    const auto token = button->addTarget(Control::TouchUpInside, [&](Control&) { ++taps; });
    button->addTarget(Control::ValueChanged, [&](Control&) { ++changes; });
    button->sendActions(Control::TouchUpInside);
    // The token identifies this one action. The send before removal counts once and the send after
    // it adds nothing, so taps stays at 1.
    button->removeTarget(token);
    button->sendActions(Control::TouchUpInside);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(TouchDelivery, TapRecognizerOnAncestorDoesNotStealAControlsTap)
{
    int backgroundTaps = 0;
    root->addGestureRecognizer(TapGestureRecognizer::make([&](GestureRecognizer&) { ++backgroundTaps; }));
    TouchDriver touch{root};
    touch.tap(*button);
    EXPECT_EQ(events.back(), unsigned(Control::TouchUpInside));
    EXPECT_EQ(backgroundTaps, 0);
    // A tap on bare root does fire the recognizer, which proves that the zero above came from the
    // button taking precedence and not from a recognizer that never works.
    touch.tap(Point{300, 400});
    EXPECT_EQ(backgroundTaps, 1);
}

// Moves are not logged, so a drag shows up only as its start and how it finished.
class TouchRecorder : public View {
public:
    using View::View;
    void touchesBegan(const Touch&) override { log.push_back("began"); }
    void touchesEnded(const Touch&) override { log.push_back("ended"); }
    void touchesCancelled(const Touch&) override { log.push_back("cancelled"); }
    std::vector<std::string> log;
};

TEST_F(TouchDelivery, RecognisedGestureCancelsTheViewsTouch)
{
    auto pad = std::make_shared<TouchRecorder>(Rect{0, 100, 320, 300});
    root->addSubview(pad);
    int swipes = 0;
    pad->addGestureRecognizer(SwipeGestureRecognizer::make(SwipeGestureRecognizer::Left, [&](GestureRecognizer&) { ++swipes; }));
    TouchDriver touch{root};
    // The path runs 100 points left and 5 down, so a slight drift still counts as a left swipe.
    // The view has already had its began by the time the swipe is recognised, so its touch is
    // closed with cancelled instead of ended.
    touch.drag({200, 200}, {100, 205});
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began", "cancelled"}));

    pad->log.clear();
    touch.drag({100, 200}, {200, 200});
    EXPECT_EQ(swipes, 1) << "wrong direction";
    EXPECT_EQ(pad->log, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(TouchDelivery, SingleTapWaitsForDoubleTapToFail)
{
    auto pad = View::make({0, 100, 320, 300});
    root->addSubview(pad);
    std::vector<std::string> fired;
    auto single = TapGestureRecognizer::make([&](GestureRecognizer&) { fired.push_back("single"); });
    auto twice = TapGestureRecognizer::make([&](GestureRecognizer&) { fired.push_back("double"); });
    twice->setNumberOfTapsRequired(2);
    // Without this dependency the single tap would have no reason to wait and could fire on the
    // first tap of a double.
    single->requireToFail(twice);
    pad->addGestureRecognizer(single);
    pad->addGestureRecognizer(twice);
    TouchDriver touch{root};

    touch.tap(Point{50, 200});
    EXPECT_TRUE(fired.empty()) << "the single tap waits while a double tap may still come";
    // Just past the interval a second tap can no longer count, so the double tap fails and
    // releases the waiting single.
    clock->advance(TapGestureRecognizer::kMultiTapInterval + 0.01);
    EXPECT_EQ(fired, (std::vector<std::string>{"single"}));

    fired.clear();
    // This extra second keeps the earlier tap from pairing with the next two.
    clock->advance(1);
    touch.tap(Point{50, 200});
    touch.tap(Point{50, 200});
    // Both taps came with no clock step between them. Advancing afterwards gives a wrongly waiting
    // single tap the chance to fire, so the check would catch it.
    clock->advance(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"double"}));
}

TEST_F(TouchDelivery, LongPressBeginsAfterTheMinimumDurationAndEndsOnLift)
{
    std::vector<GestureRecognizer::State> states;
    auto press = LongPressGestureRecognizer::make([&](GestureRecognizer& r) { states.push_back(r.state()); });
    root->addGestureRecognizer(press);
    TouchDriver touch{root};
    touch.began({200, 300});
    clock->advance(0.4);
    EXPECT_TRUE(states.empty());
    // The press has now lasted 0.6 seconds. Nothing was reported at 0.4, so the minimum duration
    // lies between the two.
    clock->advance(0.2);
    touch.ended({200, 300});
    EXPECT_EQ(states, (std::vector<GestureRecognizer::State>{GestureRecognizer::State::Began, GestureRecognizer::State::Ended}));

    states.clear();
    touch.longPress({200, 300}, 0.3);
    EXPECT_TRUE(states.empty()) << "too short";
}

TEST_F(TouchDelivery, PanReportsTranslation)
{
    Point last;
    int changes = 0;
    auto pan = PanGestureRecognizer::make([&](GestureRecognizer& r) {
        last = static_cast<PanGestureRecognizer&>(r).translationIn(root.get());
        ++changes;
    });
    root->addGestureRecognizer(pan);
    TouchDriver touch{root};
    touch.drag({200, 300}, {200, 200}, 4);
    // Translation is the end minus the start: x 200 - 200 = 0 and y 200 - 300 = -100. The callback
    // runs for each reported state, so the count below is a lower bound, not an exact number.
    EXPECT_EQ(last, (Point{0, -100}));
    EXPECT_EQ(pan->state(), GestureRecognizer::State::Ended);
    EXPECT_GE(changes, 3);
}

}
}

/*
 * Checks the custom screen transition: the shared delegate, the animators it hands out and the
 * presentation controller that owns the presented view's stay in the container. A transition runs
 * in a fixed order: the controller is told it will begin, an animator moves the view, and the
 * context's completion callback tells the controller it has ended. Frames and transforms take
 * their final values as soon as an animation starts, while completion waits for the clock, so
 * tests read the geometry first and then advance time. The remaining tests cover the other
 * directions and the turning animation.
 */
#include "kit/CustomTransition.h"

#include "tests/support/MainLoopFixture.h"

#include "platform/foundation/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

using platform::Rect;
using vq::CustomAnimatedTransitioning;
using vq::CustomTransition;

namespace {

static_assert(!std::is_copy_constructible_v<CustomTransition> && !std::is_default_constructible_v<CustomTransition>,
              "only the shared instance exists");

class PresentationTransition : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // The controller's log lines are collected because their order is the evidence that begin
        // and end calls pair up. The sink captures this fixture, so TearDown must clear it.
        platform::Log::setSink([this](const std::string& line) { log.push_back(line); });
        window = platform::ui::Window::make();
        window->makeKeyAndVisible();
        // Stands in the window the way a system container would, at full size, which gives the
        // animators the frame to slide across.
        container = platform::ui::View::make(window->bounds());
        window->addSubview(container);
    }

    void TearDown() override
    {
        platform::Log::setSink({});
        MainLoopTest::TearDown();
    }

    // Moving the clock does not run anything by itself; pumping the loop afterwards lets
    // animations that have come due complete.
    void advance(double seconds)
    {
        clock->advance(seconds);
        loop().pump();
    }

    std::vector<std::string> log;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> container;
    std::shared_ptr<platform::ui::ViewController> presenting = platform::ui::ViewController::make();
    std::shared_ptr<platform::ui::ViewController> presented = platform::ui::ViewController::make();
};

TEST_F(PresentationTransition, EveryUseIsTheOneSharedDelegate)
{
    EXPECT_EQ(&CustomTransition::sharedCustomTransition(), &CustomTransition::sharedCustomTransition());
    auto& shared = CustomTransition::sharedCustomTransition();
    // The flag tells the animator which way to run: true brings the presented screen in, false
    // takes it out.
    EXPECT_TRUE(shared.animationControllerForPresentedController(presented, presenting, presenting)->presented());
    EXPECT_FALSE(shared.animationControllerForDismissedController(presented)->presented());
    auto controller = shared.presentationControllerForPresentedViewController(presented, presenting, presenting);
    EXPECT_EQ(controller->presentedViewController(), presented);
    EXPECT_EQ(controller->presentingViewController(), presenting);
}

TEST_F(PresentationTransition, PresentedScreenEntersFromTheRightAndLeavesToTheRight)
{
    auto& shared = CustomTransition::sharedCustomTransition();
    auto controller = shared.presentationControllerForPresentedViewController(presented, presenting, presenting);
    // The container has to be known before the transition begins, because that call puts the
    // presented view into it.
    controller->setContainerView(container);
    controller->presentationTransitionWillBegin();
    auto view = presented->view();
    EXPECT_EQ(view->superview(), container);

    auto enter = shared.animationControllerForPresentedController(presented, presenting, presenting);
    EXPECT_EQ(enter->transitionDuration(vq::TransitionContext(container, presenting, presented)), 0.25);
    // The context takes the screen being left and then the one being entered, so the dismissal
    // below swaps the two. Its callback is the link by which the end of the animation reaches the
    // controller.
    auto entering = std::make_shared<vq::TransitionContext>(container, presenting, presented,
                                                               [controller](bool done) { controller->presentationTransitionDidEnd(done); });
    enter->animateTransition(entering);
    EXPECT_EQ(view->frame(), (Rect{0, 0, 375, 667}));
    // Stops short of the 0.25-second duration to show that completion is not reported early; the
    // next 0.05 reaches it.
    advance(0.2);
    EXPECT_FALSE(entering->completed());
    advance(0.05);
    EXPECT_EQ(entering->completed(), true);

    auto leave = shared.animationControllerForDismissedController(presented);
    controller->dismissalTransitionWillBegin();
    auto dismissing = std::make_shared<vq::TransitionContext>(container, presented, presenting,
                                                              [controller](bool done) { controller->dismissalTransitionDidEnd(done); });
    leave->animateTransition(dismissing);
    // The target is one full width to the right, so the 375-point view ends with its left edge at
    // 375.
    EXPECT_EQ(view->frame(), (Rect{375, 0, 375, 667})) << "out by the right edge";
    EXPECT_EQ(view->superview(), container) << "still there while it slides";
    advance(0.25);
    EXPECT_EQ(dismissing->completed(), true);
    // The view leaves the container when the dismissal has completed, not when it starts, or the
    // slide would not be seen.
    EXPECT_EQ(view->superview(), nullptr);

    EXPECT_EQ(log, (std::vector<std::string>{
                       "-[CustomPresentationController presentationTransitionWillBegin]",
                       "-[CustomPresentationController presentationTransitionDidEnd:]",
                       "-[CustomPresentationController dismissalTransitionWillBegin]",
                       "-[CustomPresentationController dismissalTransitionDidEnd:]",
                   }));
}

TEST_F(PresentationTransition, OutsideFramesByDirection)
{
    // An outside frame is this one moved by its own full width or height. A direction that is none
    // of the four, such as 9, leaves the frame where it is.
    const Rect frame{0, 0, 375, 667};
    const struct {
        int direction;
        Rect outside;
    } cases[] = {
        {CustomAnimatedTransitioning::Above, {0, -667, 375, 667}},
        {CustomAnimatedTransitioning::Left, {-375, 0, 375, 667}},
        {CustomAnimatedTransitioning::Below, {0, 667, 375, 667}},
        {CustomAnimatedTransitioning::Right, {375, 0, 375, 667}},
        {9, frame},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomAnimatedTransitioning::outsideFrame(c.direction, frame), c.outside) << c.direction;

    auto view = presented->view();
    view->setFrame(frame);
    auto context = std::make_shared<vq::TransitionContext>(container, presented, presenting);
    // This animator was made for dismissal, so the view moves out to y = -667 rather than in from
    // there.
    CustomAnimatedTransitioning(false).fromUpToDown(context);
    EXPECT_EQ(view->frame(), (Rect{0, -667, 375, 667})) << "leaves through the top";
    advance(0.25);
    EXPECT_EQ(context->completed(), true);
}

TEST_F(PresentationTransition, QuarterTurnsFlattenOntoTheScreen)
{
    auto view = presented->view();
    auto entering = std::make_shared<vq::TransitionContext>(container, presenting, presented);
    CustomAnimatedTransitioning(true).animate3D(entering);
    // Entering ends flat on the screen, so the final transform is the identity even though the
    // animation starts from a turn.
    EXPECT_TRUE(view->transform().isIdentity());
    advance(0.25);
    EXPECT_EQ(entering->completed(), true);

    auto leaving = std::make_shared<vq::TransitionContext>(container, presented, presenting);
    CustomAnimatedTransitioning(false).animate3D(leaving);
    const auto turned = view->transform();
    // A quarter turn seen from the front flattens the view onto the turning axis, here {1, 0.4},
    // whose squared length is 1.16. The expected parts are products of the axis components over
    // that length: a is 1 / 1.16, about 0.862, b and c are 0.4 / 1.16, about 0.345, and d is 0.16
    // / 1.16, about 0.138.
    const double n = 1 + 0.4 * 0.4;
    EXPECT_NEAR(turned.a, 1 / n, 1e-9);
    EXPECT_NEAR(turned.b, 0.4 / n, 1e-9);
    EXPECT_NEAR(turned.c, 0.4 / n, 1e-9);
    EXPECT_NEAR(turned.d, 0.16 / n, 1e-9);
    EXPECT_FALSE(leaving->completed());
    advance(0.25);
    EXPECT_EQ(leaving->completed(), true);

    // With the axis {1, 1, 0} the squared length is 2, so a and d are 1 / 2. The axis need not
    // have unit length, as rotation() normalizes it.
    const auto start = CustomAnimatedTransitioning::rotation(std::numbers::pi / 2, 1, 1, 0);
    EXPECT_NEAR(start.a, 0.5, 1e-9);
    EXPECT_NEAR(start.d, 0.5, 1e-9);
}

}

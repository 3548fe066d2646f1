/*
 * Checks the values a view shows on screen during an animation, apart from the model values, which
 * jump to the end at once. The test clock is moved by hand, so each reading falls on an exact
 * point of the curve.
 */
#include "platform/ui/View.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::AnimationCurve;
using platform::ui::View;

class AnimationPresentation : public vqtest::MainLoopTest {};

TEST_F(AnimationPresentation, ValuesMoveAlongTheCurveFromWhereTheScreenShowsThem)
{
    struct Case {
        AnimationCurve curve;
        double quarter;  // the share of the change made a quarter of the way through
    };
    // With a share of 0.25, alpha reads 0.2 + 0.8 * 0.25 = 0.4 and the shift 25; with 0.129 they
    // read about 0.303 and 12.9.
    const Case cases[] = {{AnimationCurve::Linear, 0.25}, {AnimationCurve::EaseInOut, 0.129}, {AnimationCurve::EaseIn, 0.093},
        {AnimationCurve::EaseOut, 0.378}};
    for (const auto& c : cases) {
        auto view = View::make();
        view->setAlpha(0.2);
        EXPECT_EQ(view->presentationAlpha(), 0.2) << "a plain change shows at once";
        View::animate(2.0, 1.0, c.curve, [&] {
            view->setAlpha(1.0);
            view->setTransform(platform::AffineTransform::translation(0, 100));
        });
        EXPECT_EQ(view->alpha(), 1.0) << "the model takes the end value at once";
        EXPECT_EQ(view->presentationAlpha(), 0.2) << "the delay";
        // The one-second delay passes first, leaving 0.5 of the 2 seconds: a quarter of the way.
        clock->advance(1.5);
        EXPECT_NEAR(view->presentationAlpha(), 0.2 + 0.8 * c.quarter, 0.005);
        EXPECT_NEAR(view->presentationTransform().ty, 100 * c.quarter, 0.5);
        clock->advance(2.0);
        EXPECT_EQ(view->presentationAlpha(), 1.0);
        EXPECT_EQ(view->presentationTransform().ty, 100);
        loop().runUntilIdle();
    }
}

TEST_F(AnimationPresentation, ANewAnimationStartsFromTheValueOnScreen)
{
    auto view = View::make();
    view->setAlpha(0);
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setAlpha(1); });
    clock->advance(0.5);
    View::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setAlpha(0); });
    EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.5);
    // The second animation runs from the 0.5 on screen down to 0, so half its second gives 0.25;
    // starting from the model's 1 would give 0.5.
    clock->advance(0.5);
    EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.25);
    view->setAlpha(0.9);
    EXPECT_EQ(view->presentationAlpha(), 0.9) << "a plain change ends the animation";
    loop().runUntilIdle();
}

}

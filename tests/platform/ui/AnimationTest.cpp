/*
 * Checks when animations finish: the model changes at once, while the completion waits for the
 * test clock or the next turn of the loop. The count of animations in flight has to return to zero
 * whether a completion runs or is dropped.
 */
#include "platform/ui/View.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

using Animation = vqtest::MainLoopTest;

TEST_F(Animation, EndStateAtOnceCompletionWhenTheClockPassesDelayPlusDuration)
{
    auto v = View::make({0, 0, 10, 10});
    std::vector<bool> done;
    View::animate(0.3, 0.2, [&] {
        v->setAlpha(0);
        v->setFrame({50, 60, 10, 10});
        v->setTransform(AffineTransform::scale(2, 2));
    }, [&](bool finished) { done.push_back(finished); });
    EXPECT_EQ(v->alpha(), 0);
    EXPECT_EQ(v->center(), (Point{55, 65}));
    EXPECT_EQ(View::animationsInFlight(), 1);

    loop().runUntilIdle();
    // Delay plus duration is 0.5 seconds: 0.49 falls just short, and the next step reaches 0.51.
    clock->advance(0.49);
    EXPECT_TRUE(done.empty());
    clock->advance(0.02);
    EXPECT_EQ(done, (std::vector<bool>{true}));
    EXPECT_EQ(View::animationsInFlight(), 0);
}

TEST_F(Animation, ChainedAnimationsCompleteInTurn)
{
    std::vector<std::string> log;
    View::animate(0.55, [&] {}, [&](bool) {
        log.push_back("first");
        View::animate(0.55, [&] {}, [&](bool) { log.push_back("second"); });
    });
    // The second animation starts inside the first one's completion, so its 0.55 seconds begin
    // only then and need a second advance.
    clock->advance(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    clock->advance(0.6);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Animation, ZeroDurationCompletesOnTheNextTurnNotInside)
{
    bool done = false;
    View::animate(0, [] {}, [&](bool) { done = true; });
    EXPECT_FALSE(done);
    loop().pump();
    EXPECT_TRUE(done);
}

TEST_F(Animation, DroppedCompletionIsNotCountedForever)
{
    View::animate(5, [] {}, [](bool) {});
    EXPECT_EQ(View::animationsInFlight(), 1);
    // Resetting the loop throws the pending completion away without running it, and the count must
    // still drop.
    loop().reset();
    EXPECT_EQ(View::animationsInFlight(), 0);
}

}
}

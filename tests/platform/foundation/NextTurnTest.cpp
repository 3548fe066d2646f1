#include "platform/foundation/RunLoop.h"
#include "tests/support/MainLoopFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class NextTurnTest : public vqtest::MainLoopTest {};

using Ran = std::vector<std::string>;

}

// Work handed to the next turn never runs in the turn under way, and runs ahead of what was
// posted after it.
TEST_F(NextTurnTest, ATaskForTheNextTurnWaitsForItThenGoesFirst)
{
    Ran ran;
    loop().post([&] {
        ran.push_back("first");
        loop().postNextTurn([&] { ran.push_back("next turn"); });
        loop().post([&] { ran.push_back("same turn"); });
    });
    loop().pump();
    EXPECT_EQ(ran, (Ran{"first", "same turn"}));
    loop().post([&] { ran.push_back("posted between"); });
    loop().pump();
    EXPECT_EQ(ran, (Ran{"first", "same turn", "next turn", "posted between"}));
}

TEST_F(NextTurnTest, WaitingForIdleTakesAsManyTurnsAsTheWorkWasHandedOver)
{
    int left = 3;
    std::function<void()> step = [&] {
        if (--left > 0)
            loop().postNextTurn(step);
    };
    loop().post(step);
    const auto before = loop().turn();
    ASSERT_TRUE(loop().runUntilIdle(5));
    EXPECT_EQ(left, 0);
    EXPECT_GE(loop().turn() - before, 3u);
}

TEST_F(NextTurnTest, ResetDropsWorkForTheNextTurn)
{
    bool ran = false;
    loop().postNextTurn([&] { ran = true; });
    EXPECT_TRUE(loop().hasQueuedTasks());
    loop().reset();
    EXPECT_FALSE(loop().hasQueuedTasks());
    loop().pump();
    EXPECT_FALSE(ran);
}

#include "platform/foundation/BeatTimer.h"
#include "tests/support/MainLoopFixture.h"

#include <string>
#include <vector>

namespace {

using platform::dispatch::BeatTimer;

class BeatTimerTest : public vqtest::MainLoopTest {
protected:
    // Steps of a 128th of a second (exact in binary, so no beat drifts), a turn of the loop each;
    // the turns that ran anything.
    int busyTurns(int steps)
    {
        int busy = 0;
        for (int step = 0; step < steps; ++step) {
            clock->setNow(clock->now() + 1.0 / 128);
            if (loop().pump() > 0)
                ++busy;
        }
        return busy;
    }
};

// Timers joining the beat at different moments still move together, once a beat, in the order
// they joined; another interval has a beat of its own.
TEST_F(BeatTimerTest, TimersOfOneIntervalRunTogetherOnOneBeat)
{
    std::vector<std::string> ran;
    auto first = BeatTimer::scheduled(0.125, [&] { ran.push_back("a"); });
    busyTurns(5);
    auto second = BeatTimer::scheduled(0.125, [&] { ran.push_back("b"); });
    busyTurns(3);
    auto third = BeatTimer::scheduled(0.125, [&] { ran.push_back("c"); });
    ran.clear();
    EXPECT_EQ(busyTurns(160), 10) << "one wake-up a beat";
    ASSERT_EQ(ran.size(), 30u);
    for (std::size_t i = 0; i < ran.size(); i += 3)
        EXPECT_EQ(ran[i] + ran[i + 1] + ran[i + 2], "abc") << "beat " << i / 3;

    int slow = 0;
    auto other = BeatTimer::scheduled(0.25, [&] { ++slow; });
    ran.clear();
    busyTurns(64);
    EXPECT_EQ(slow, 2);
    EXPECT_EQ(ran.size(), 12u);
}

// A handler may end another timer of its beat, or its own, while the beat runs; once the last
// timer leaves, nothing is left to wake the loop.
TEST_F(BeatTimerTest, LeavingWhileTheBeatRunsAndTheLastToLeaveStopsIt)
{
    std::vector<std::string> ran;
    std::shared_ptr<BeatTimer> second;
    std::shared_ptr<BeatTimer> first = BeatTimer::scheduled(1, [&] {
        ran.push_back("a");
        second.reset();
    });
    second = BeatTimer::scheduled(1, [&] { ran.push_back("b"); });
    std::shared_ptr<BeatTimer> third;
    third = BeatTimer::scheduled(1, [&] {
        ran.push_back("c");
        third->invalidate();
    });
    clock->advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(third->isValid());
    clock->advance(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "c", "a"}));

    first->invalidate();
    double due = 0;
    EXPECT_FALSE(loop().nextDueTime(due)) << "no beat left";
    first->fire();
    EXPECT_EQ(ran.size(), 3u) << "an ended timer does not run";
}

}

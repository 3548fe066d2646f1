#include "platform/foundation/GLibMainContext.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/MainLoopFixture.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

// With GLib served (the browser engine's toolkit lives there), the run loop sleeps in GLib's poll:
// GLib's sources must run in its turns, and our own posts, delayed calls and stop() must still
// wake it at once rather than when some bound runs out.
class GLibServingTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        MainLoopTest::SetUp();
        // Real time: the loop's own delayed calls are part of what must wake the poll.
        Clock::useSystemClock();
        GLibMainContext::shared().serve();
    }

    static double secondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

TEST_F(GLibServingTest, GLibSourcesRunInTheLoopsTurns)
{
    bool fired = false;
    g_timeout_add(20, [](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
    }, &fired);
    EXPECT_TRUE(loop().runUntil([&] { return fired; }));

    bool idle = false;
    g_idle_add([](gpointer data) -> gboolean {
        *static_cast<bool*>(data) = true;
        return G_SOURCE_REMOVE;
    }, &idle);
    loop().pump();
    EXPECT_TRUE(idle) << "a pump dispatches what GLib has ready";
}

TEST_F(GLibServingTest, PostsFromOtherThreadsAndDelayedCallsWakeThePoll)
{
    // The limits are far beyond the waits: a poll that no post wakes would sit until them.
    constexpr double kLimit = 30;
    std::atomic<bool> posted{false};
    auto start = std::chrono::steady_clock::now();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunLoop::main().post([&] { posted = true; });
    });
    EXPECT_TRUE(loop().runUntil([&] { return posted.load(); }, kLimit));
    poster.join();
    EXPECT_LT(secondsSince(start), kLimit / 2);

    bool delayed = false;
    start = std::chrono::steady_clock::now();
    loop().schedule(0.05, [&] { delayed = true; });
    EXPECT_TRUE(loop().runUntil([&] { return delayed; }, kLimit));
    EXPECT_LT(secondsSince(start), kLimit / 2);

    start = std::chrono::steady_clock::now();
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunLoop::main().stop();
    });
    loop().run();
    stopper.join();
    EXPECT_LT(secondsSince(start), kLimit / 2) << "run() ended by stop() from another thread";
}

TEST_F(GLibServingTest, PostsAndDelayedCallsOfTheLoopsOwnTurnsLeaveThePollAsleep)
{
    // The loop looks at its queue and delayed calls before it sleeps: waking GLib's poll for them
    // would only cost a turn (a repeating timer's every step).
    ASSERT_TRUE(loop().isCurrentThread());
    loop().post([] {});
    loop().schedule(60, [] {});
    const auto start = std::chrono::steady_clock::now();
    GLibMainContext::shared().waitForEvents(0.3, false);
    EXPECT_GE(secondsSince(start), 0.25) << "nothing woke the poll";
    loop().reset();
}

}

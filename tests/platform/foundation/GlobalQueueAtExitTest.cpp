#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace platform::dispatch;

namespace {

// Stands for what workers use and static destruction takes away (the bundle's images, say):
// made after the pool, so destroyed at exit while the pool's workers live on.
struct UsedByWorkers {
    std::atomic<int> running{0};
    ~UsedByWorkers()
    {
        if (running.load() != 0)
            std::_Exit(3);
    }
};

UsedByWorkers& usedByWorkers()
{
    static UsedByWorkers used;
    return used;
}

// Work with no end but its own: no waiting on anyone, however busy the machine.
void decodeSomething()
{
    volatile unsigned long sum = 0;
    for (unsigned long i = 0; i < 20'000'000; ++i)
        sum = sum + i;
}

// One task on every worker, and one queued behind them that must never start.
void endWhileEveryWorkerIsBusy()
{
    const unsigned workers = std::max(4u, std::thread::hardware_concurrency());
    auto& used = usedByWorkers();
    Semaphore started;
    for (unsigned i = 0; i < workers; ++i) {
        globalQueue().async([&used, &started] {
            ++used.running;
            started.signal();
            decodeSomething();
            --used.running;
        });
    }
    globalQueue().async([] { std::_Exit(4); });
    for (unsigned i = 0; i < workers; ++i)
        started.wait();
    finishWorkInFlight();
    globalQueue().async([] { std::_Exit(5); });
    std::exit(0);
}

}

TEST(GlobalQueueAtExitDeathTest, TheProcessEndsAfterTheRunningTasksAndWithoutTheQueuedOnes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileEveryWorkerIsBusy(), testing::ExitedWithCode(0), "");
}

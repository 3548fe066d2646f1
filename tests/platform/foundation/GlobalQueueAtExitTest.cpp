#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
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

// A worker waits for a reply only the main loop would deliver, and the loop has ended: the end
// releases the wait, the worker gives up, and the pool finishes well within its bound. A wait
// begun after the end returns at once.
void endWhileAWorkerWaitsForTheMainLoop()
{
    Semaphore started;
    std::atomic<int> given{0};
    auto reply = std::make_shared<Semaphore>();
    globalQueue().async([&started, &given, reply] {
        started.signal();
        if (!reply->waitForMainLoop())
            ++given;
        if (!reply->waitForMainLoop())
            ++given;
    });
    started.wait();
    releaseWaitsOnMainLoop();
    if (!mainLoopEnded())
        std::_Exit(3);
    if (!finishWorkInFlight(30))
        std::_Exit(4);
    std::exit(given.load() == 2 ? 0 : 5);
}

// A task that would outlast the bound is not waited for: false, in about the bound.
void endWhileATaskOutlastsTheBound()
{
    Semaphore started;
    Semaphore never;
    globalQueue().async([&started, &never] {
        started.signal();
        never.wait();
    });
    started.wait();
    const auto begun = std::chrono::steady_clock::now();
    const bool finished = finishWorkInFlight(0.2);
    const auto took = std::chrono::steady_clock::now() - begun;
    std::_Exit(!finished && took >= std::chrono::milliseconds(200) && took < std::chrono::seconds(30) ? 0 : 6);
}

// A signal that came before the end is still taken by the wait.
void signalledBeforeTheEnd()
{
    Semaphore reply;
    reply.signal();
    releaseWaitsOnMainLoop();
    std::_Exit(reply.waitForMainLoop() ? 0 : 7);
}

}

TEST(GlobalQueueAtExitDeathTest, AWaitForTheEndedMainLoopIsReleasedAndTheWorkerGivesUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileAWorkerWaitsForTheMainLoop(), testing::ExitedWithCode(0), "");
}

TEST(GlobalQueueAtExitDeathTest, ATaskOutlastingTheBoundIsNotWaitedFor)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileATaskOutlastsTheBound(), testing::ExitedWithCode(0), "");
}

TEST(GlobalQueueAtExitDeathTest, AReplySignalledBeforeTheEndIsStillTaken)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(signalledBeforeTheEnd(), testing::ExitedWithCode(0), "");
}

TEST(GlobalQueueAtExitDeathTest, TheProcessEndsAfterTheRunningTasksAndWithoutTheQueuedOnes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(endWhileEveryWorkerIsBusy(), testing::ExitedWithCode(0), "");
}

/*
 * Checks that a ThreadJoiner takes threads over without blocking the caller and still joins each
 * one. The first test holds a thread back with a semaphore to see the joiner's state before and
 * after the thread ends. The second relies on the joiner's destructor alone.
 */
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadJoiner.h"
#include "tests/support/MainLoopFixture.h"

#include <atomic>
#include <thread>

using platform::ThreadJoiner;

class ThreadJoinerTest : public vqtest::MainLoopTest {};

TEST_F(ThreadJoinerTest, HandingOverNeverWaitsAndTheThreadIsJoinedOnceItEnds)
{
    ThreadJoiner joiner;
    platform::dispatch::Semaphore release;
    std::atomic<bool> ended{false};
    std::thread busy([&] {
        release.wait();
        ended = true;
    });
    joiner.join(std::move(busy));  // returns while the thread still runs
    EXPECT_FALSE(joiner.waitUntilJoined(0.1)) << "a thread that has not ended is not reported joined";
    EXPECT_EQ(joiner.joinedCount(), 0u);
    EXPECT_GT(platform::PendingWork::count(), 0) << "the thread in hand counts as pending work";

    // Only now can the thread end, so everything checked above was seen while it was still
    // running.
    release.signal();
    ASSERT_TRUE(joiner.waitUntilJoined(platform::RunLoop::kHangGuardSeconds));
    EXPECT_TRUE(ended) << "joined means the thread's work is over";
    EXPECT_EQ(joiner.joinedCount(), 1u);
    EXPECT_TRUE(loop().runUntilIdle());
}

TEST_F(ThreadJoinerTest, ThreadsStillInHandAreJoinedWhenTheJoinerGoes)
{
    // Declared outside the block because the threads write to it until the joiner's destructor has
    // joined them. With no other wait, reaching 3 proves that the destructor did.
    std::atomic<int> ended{0};
    {
        ThreadJoiner joiner;
        for (int i = 0; i < 3; ++i)
            joiner.join(std::thread([&] { ++ended; }));
        joiner.join(std::thread());  // nothing to join
    }
    EXPECT_EQ(ended, 3);
    EXPECT_TRUE(loop().runUntilIdle());
}

// Many threads handing work to the main loop and the queues at once: nothing is lost, run twice
// or run out of each sender's order. Run under ThreadSanitizer too (`make tsan`).
#include "platform/foundation/Dispatch.h"
#include "tests/support/MainLoopFixture.h"

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;
using namespace platform::dispatch;

namespace {

constexpr int kThreads = 16;
constexpr int kTasksPerThread = 2000;

// Starts every sender at once, so their posts overlap as much as they can.
void fromManyThreads(const std::function<void(int thread)>& send)
{
    std::atomic<bool> go{false};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            send(t);
        });
    }
    go = true;
    for (auto& sender : senders)
        sender.join();
}

// Each sender's tasks arrive in the order it sent them, all of them, once.
void expectEverySenderInOrder(const std::vector<std::vector<int>>& seen)
{
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kTasksPerThread)) << "sender " << t;
        for (int i = 0; i < kTasksPerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "sender " << t;
    }
}

}

class PostingStressTest : public vqtest::MainLoopTest {};

TEST_F(PostingStressTest, TheMainLoopRunsEveryPostFromManyThreadsInEachSendersOrder)
{
    std::vector<std::vector<int>> seen(kThreads);
    int ran = 0;
    std::thread senders([&] {
        fromManyThreads([&](int t) {
            for (int i = 0; i < kTasksPerThread; ++i)
                loop().post([&seen, &ran, t, i] {
                    seen[t].push_back(i);
                    ++ran;
                });
        });
    });
    // The loop drains while the posts still arrive.
    EXPECT_TRUE(loop().runUntil([&] { return ran == kThreads * kTasksPerThread; }));
    senders.join();
    loop().runUntilIdle();
    expectEverySenderInOrder(seen);
}

TEST_F(PostingStressTest, TheMainQueueAndDelayedCallsFromManyThreadsAllRun)
{
    std::atomic<int> posted{0};
    int ran = 0;
    std::thread senders([&] {
        fromManyThreads([&](int t) {
            for (int i = 0; i < kTasksPerThread; ++i) {
                if ((i + t) % 4 == 0)
                    after(0.5, [&ran] { ++ran; });
                else
                    mainQueue().async([&ran] { ++ran; });
                ++posted;
            }
        });
    });
    EXPECT_TRUE(loop().runUntil([&] { return posted == kThreads * kTasksPerThread; }));
    senders.join();
    clock->advance(1);
    loop().runUntilIdle();
    EXPECT_EQ(ran, kThreads * kTasksPerThread);
}

TEST_F(PostingStressTest, ASerialQueueFedByManyThreadsRunsOneTaskAtATimeInEachSendersOrder)
{
    SerialQueue queue("stress");
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    fromManyThreads([&](int t) {
        for (int i = 0; i < kTasksPerThread; ++i)
            queue.async([&, t, i] {
                if (running.fetch_add(1) != 0)
                    overlapped = true;
                seen[t].push_back(i);
                running.fetch_sub(1);
            });
    });
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    expectEverySenderInOrder(seen);
}

TEST_F(PostingStressTest, AGroupFedFromManyThreadsNotifiesOnceAfterTheLastTask)
{
    Group group;
    std::atomic<int> done{0};
    int notified = 0;
    int doneWhenNotified = -1;
    fromManyThreads([&](int) {
        for (int i = 0; i < kTasksPerThread / 10; ++i)
            group.async(globalQueue(), [&done] { ++done; });
    });
    group.notify(mainQueue(), [&] {
        ++notified;
        doneWhenNotified = done.load();
    });
    EXPECT_TRUE(loop().runUntil([&] { return notified > 0; }));
    loop().runUntilIdle();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(doneWhenNotified, kThreads * kTasksPerThread / 10);
}

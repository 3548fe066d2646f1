#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LargeBuffers.h"
#include "tests/support/MainLoopFixture.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <mutex>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::dispatch;

class DispatchTest : public vqtest::MainLoopTest {};

TEST_F(DispatchTest, SerialQueueKeepsOrder)
{
    SerialQueue queue("db");
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i)
        queue.async([&seen, i] { seen.push_back(i); });
    queue.sync([] {});
    ASSERT_EQ(seen.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(seen[i], i);
}

TEST_F(DispatchTest, GroupNotifiesOnceOnTheMainQueueAfterAllLeave)
{
    Group group;
    std::atomic<int> done{0};
    int notified = 0;
    for (int i = 0; i < 8; ++i)
        group.async(globalQueue(), [&done] { ++done; });
    group.notify(mainQueue(), [&] {
        EXPECT_TRUE(RunLoop::main().isCurrentThread());
        EXPECT_EQ(done.load(), 8);
        ++notified;
    });
    EXPECT_TRUE(loop().runUntil([&] { return notified > 0; }));
    loop().runUntilIdle();
    EXPECT_EQ(notified, 1);
}

TEST_F(DispatchTest, GroupWithNothingInItNotifiesAtOnce)
{
    Group group;
    bool notified = false;
    group.notify(mainQueue(), [&] { notified = true; });
    loop().pump();
    EXPECT_TRUE(notified);
}

TEST_F(DispatchTest, DelayedCallsAndTimersFireInDueOrderUnderTheVirtualClock)
{
    std::vector<std::string> fired;
    after(3, [&] { fired.push_back("after3@" + std::to_string(int(clock->now() - VirtualClock::kDefaultStart))); });
    after(1, [&] { fired.push_back("after1"); });
    auto timer = Timer::scheduled(1.5, true, [&](Timer&) {
        fired.push_back("tick@" + std::to_string(int((clock->now() - VirtualClock::kDefaultStart) * 10)));
    });

    loop().pump();
    EXPECT_TRUE(fired.empty()) << "nothing is due before time moves";

    clock->advance(3.5);  // equal due times keep the order they were scheduled in
    EXPECT_EQ(fired, (std::vector<std::string>{"after1", "tick@15", "after3@3", "tick@30"}));

    timer->invalidate();
    clock->advance(10);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(DispatchTest, OneShotTimerFiresOnceAndCanInvalidateItselfWhileFiring)
{
    int count = 0;
    auto once = Timer::scheduled(1, false, [&](Timer& t) {
        ++count;
        t.invalidate();
    });
    clock->advance(5);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(once->isValid());
}

TEST_F(DispatchTest, BackgroundThreadCanWaitForAReplyTheMainLoopDelivers)
{
    // The image upload blocks its worker on a semaphore while the reply comes through the main loop.
    std::atomic<bool> gotReply{false};
    globalQueue().async([&] {
        Semaphore reply;
        mainQueue().async([&] { reply.signal(); });
        gotReply = reply.wait(5);
    });
    EXPECT_TRUE(loop().runUntil([&] { return gotReply.load(); }));
}

TEST_F(DispatchTest, WorkersHandFreedMemoryBackOnceABurstOfWorkIsOver)
{
    // What the workers freed would otherwise stay resident for good in their arenas.
    const std::size_t before = returnedFreedMemory();
    std::atomic<int> ran{0};
    for (int i = 0; i < 16; ++i)
        globalQueue().async([&ran] {
            std::vector<std::vector<char>> blocks(32, std::vector<char>(64 << 10, 'x'));
            ++ran;
        });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ran.load() < 16 || returnedFreedMemory() == before) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(ran.load(), 16);
    EXPECT_GT(returnedFreedMemory(), before);
}

TEST_F(DispatchTest, NoFreedMemoryIsHandedBackWhileATaskStillRuns)
{
    // Handing memory back locks every arena in turn: not while the pool works. First one task and
    // its hand-back, so the pool starts at rest.
    const std::size_t before = returnedFreedMemory();
    std::atomic<bool> ran{false};
    globalQueue().async([&ran] { ran = true; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((!ran.load() || returnedFreedMemory() == before) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(returnedFreedMemory(), before);

    // A task of 2.5 s, and a short one that ends while it runs: the quiet of the other workers
    // is no quiet of the pool.
    std::atomic<bool> shortOneDone{false};
    std::atomic<bool> longOneDone{false};
    std::size_t whileRunning = 0;
    std::size_t atItsEnd = 0;
    globalQueue().async([&] {
        while (!shortOneDone.load())
            std::this_thread::yield();
        whileRunning = returnedFreedMemory();
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        atItsEnd = returnedFreedMemory();
        longOneDone = true;
    });
    globalQueue().async([&shortOneDone] { shortOneDone = true; });
    while (!longOneDone.load() && std::chrono::steady_clock::now() < deadline + std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(longOneDone.load());
    EXPECT_EQ(atItsEnd, whileRunning);
}

TEST_F(DispatchTest, SemaphoreTimesOut)
{
    Semaphore never;
    EXPECT_FALSE(never.wait(0.01));
}

TEST_F(DispatchTest, LoopWaitingOnBackgroundWorkStillHonoursLimitsLatePostsAndStop)
{
    // While work is outstanding the loop watches for posts before it sleeps; none of that may
    // change what it returns or when it stops.
    PendingWork::Scope outstanding;
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.02));

    // A post long after the watch has given up still wakes the sleeping loop.
    std::atomic<bool> ran{false};
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunLoop::main().post([&] { ran = true; });
    });
    EXPECT_TRUE(loop().runUntil([&] { return ran.load(); }));
    late.join();

    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunLoop::main().stop();
    });
    loop().run();
    stopper.join();
}

// Post and reply: the work runs off the main thread, its result reaches the reply on the main
// loop; with the owner gone by then, the reply is dropped and what it held let go on main.
TEST_F(DispatchTest, WorkThenReplyHandsTheResultToTheMainLoopWhileItsOwnerLives)
{
    auto owner = std::make_shared<int>(0);
    std::thread::id workedOn;
    int replied = 0;
    bool onMain = false;
    workThenReply<int>(globalQueue(), owner,
        [&workedOn] {
            workedOn = std::this_thread::get_id();
            return 42;
        },
        [&](int value) {
            onMain = RunLoop::main().isCurrentThread();
            replied = value;
        });
    ASSERT_TRUE(loop().runUntil([&] { return replied != 0; }));
    EXPECT_EQ(replied, 42);
    EXPECT_TRUE(onMain);
    EXPECT_NE(workedOn, std::this_thread::get_id());

    // The owner goes while the work runs: no reply, and its captures are let go on the main thread.
    struct LetGo {
        std::thread::id* where;
        ~LetGo() { *where = std::this_thread::get_id(); }
    };
    std::thread::id letGoOn;
    auto held = std::make_shared<LetGo>(&letGoOn);
    Semaphore working, mayFinish;
    bool dropped = true;
    workThenReply<int>(globalQueue(), owner,
        [&working, &mayFinish] {
            working.signal();
            mayFinish.wait();
            return 1;
        },
        [&dropped, held](int) { dropped = false; });
    held.reset();
    working.wait();
    owner.reset();
    mayFinish.signal();
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_TRUE(dropped);
    EXPECT_EQ(letGoOn, std::this_thread::get_id());
}

// Work the parent started names no owner: its reply runs, whoever is gone. What the work held is
// let go on the queue once it ran (a large body never costs the main thread its free), and the
// reply reaches main through the queue's own `reply`, which a queue may pace.
TEST_F(DispatchTest, WorkThenReplyWithoutAnOwnerRepliesThroughItsQueue)
{
    struct Watched {
        std::thread::id* where;
        ~Watched() { *where = std::this_thread::get_id(); }
    };
    struct CountingQueue : Queue {
        void async(Task task) override { globalQueue().async(std::move(task)); }
        void reply(Task task) override
        {
            ++replies;
            Queue::reply(std::move(task));
        }
        std::atomic<int> replies{0};
    } queue;
    std::thread::id workLetGoOn;
    auto input = std::make_shared<Watched>(&workLetGoOn);
    std::string answer;
    bool onMain = false;
    Semaphore mayRun;
    workThenReply<std::string>(queue,
        [input, &mayRun] {
            mayRun.wait();
            return std::string("read");
        },
        [&](std::string value) {
            onMain = RunLoop::main().isCurrentThread();
            answer = std::move(value);
        });
    input.reset();
    mayRun.signal();
    ASSERT_TRUE(loop().runUntil([&] { return !answer.empty(); }));
    EXPECT_EQ(answer, "read");
    EXPECT_TRUE(onMain);
    EXPECT_EQ(queue.replies.load(), 1);
    EXPECT_NE(workLetGoOn, std::thread::id());
    EXPECT_NE(workLetGoOn, std::this_thread::get_id()) << "the work's captures went with it to main";
}

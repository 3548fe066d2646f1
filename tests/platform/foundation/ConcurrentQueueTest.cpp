#include "platform/foundation/ConcurrentQueue.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

using platform::dispatch::ConcurrentQueue;

namespace {

// A gate the first task waits at, so every later task is queued before any is taken.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    void wait()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void release()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

}

class ConcurrentQueueTest : public vqtest::MainLoopTest {};

// The text laid out ahead runs on a queue of one worker: a caller that queues a long post's pieces
// one after another gets them back in that order, however many wait behind a busy worker.
TEST_F(ConcurrentQueueTest, TasksRunInTheOrderTheyWereQueued)
{
    std::vector<int> ran;
    std::mutex ranMutex;
    Gate gate;
    {
        ConcurrentQueue queue("order", 1);
        queue.async([&] { gate.wait(); });
        for (int i = 0; i < 100; ++i)
            queue.async([&, i] {
                std::lock_guard lock(ranMutex);
                ran.push_back(i);
            });
        gate.release();
    }  // the queue runs what is still queued before it goes
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ran[static_cast<std::size_t>(i)], i) << "in queued order";
}

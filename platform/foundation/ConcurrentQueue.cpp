/*
 * Runs queued tasks on a fixed set of threads that share one State: async() appends under the
 * mutex and wakes a worker, which takes the front task and runs it unlocked. PendingWork is told
 * when a task is queued and when it is finished.
 */
#include "platform/foundation/ConcurrentQueue.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::dispatch {

struct ConcurrentQueue::State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> tasks;
    bool stopping = false;
    std::vector<std::thread> workers;

    void work()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [&] { return stopping || !tasks.empty(); });
                // Stopping ends a worker only once the queue is empty, so queued tasks still run.
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
            // Destroys what the task captured before the work is reported as ended.
            task = nullptr;
            PendingWork::end();
        }
    }
};

ConcurrentQueue::ConcurrentQueue(std::string label, unsigned width)
    : m_label(std::move(label))
    , m_width(std::max(1u, width))
    , m_state(std::make_shared<State>())
{
    // Each thread holds the State itself, which keeps it alive for a worker detached by the
    // destructor.
    for (unsigned i = 0; i < m_width; ++i)
        m_state->workers.emplace_back([state = m_state] { state->work(); });
}

ConcurrentQueue::~ConcurrentQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->cv.notify_all();
    for (auto& worker : m_state->workers) {
        // A task may drop the last owner of the queue, and a thread cannot join itself.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else
            worker.join();
    }
}

std::size_t ConcurrentQueue::waiting() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->tasks.size();
}

void ConcurrentQueue::async(Task task)
{
    // Counted before the push, or a quick worker could call end() first.
    PendingWork::begin();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
    }
    m_state->cv.notify_one();
}

}

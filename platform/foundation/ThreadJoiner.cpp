#include "platform/foundation/ThreadJoiner.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"

#include <chrono>

namespace platform {

ThreadJoiner& ThreadJoiner::shared()
{
    // The threads it joins post to the main loop until they end: the loop must outlive the
    // joiner, so it is made first (statics go in the reverse order).
    RunLoop::main();
    dispatch::mainQueue();
    static ThreadJoiner joiner;
    return joiner;
}

ThreadJoiner::ThreadJoiner() : m_worker([this] { work(); }) {}

ThreadJoiner::~ThreadJoiner()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_handed.notify_all();
    m_worker.join();
}

void ThreadJoiner::join(std::thread thread)
{
    if (!thread.joinable())
        return;
    PendingWork::begin();
    {
        std::lock_guard lock(m_mutex);
        m_threads.push_back(std::move(thread));
    }
    m_handed.notify_one();
}

bool ThreadJoiner::waitUntilJoined(double timeoutSeconds)
{
    std::unique_lock lock(m_mutex);
    const auto done = [this] { return m_threads.empty() && m_joining == 0; };
    if (timeoutSeconds < 0) {
        m_joined.wait(lock, done);
        return true;
    }
    return m_joined.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), done);
}

std::size_t ThreadJoiner::joinedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_joinedCount;
}

void ThreadJoiner::work()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_handed.wait(lock, [this] { return m_ending || !m_threads.empty(); });
        if (m_threads.empty())
            return;  // ending, and nothing left to join
        std::thread next = std::move(m_threads.front());
        m_threads.pop_front();
        ++m_joining;
        lock.unlock();
        next.join();
        PendingWork::end();
        lock.lock();
        --m_joining;
        ++m_joinedCount;
        m_joined.notify_all();
    }
}

}

/*
 * Runs queued tasks on threads that start on demand and retire when idle. enqueue adds a task and
 * may start a thread, and work takes tasks in order until a shutdown or an idle timeout. A thread
 * cannot join itself, so a retiring one leaves its handle in m_retired for another thread to join.
 */
#include "server/WorkerPool.h"

namespace vq::server {

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task)
{
    joinRetired();
    {
        std::lock_guard lock(m_mutex);
        if (m_shuttingDown)
            return;
        m_tasks.push_back(std::move(task));
        // Past the ceiling the task waits for the next free worker.
        if (m_idle < m_tasks.size() && m_workers.size() < m_maxWorkers) {
            // With one idle worker and two queued tasks a second worker starts. It first waits for
            // the mutex held here, so its entry is in m_workers before it can look for itself
            // there.
            std::thread worker([this] { work(); });
            const auto id = worker.get_id();
            m_workers.emplace(id, std::move(worker));
            countChangedLocked();
        }
    }
    m_ready.notify_one();
}

void WorkerPool::shutdown()
{
    std::map<std::thread::id, std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        // Taking the threads out under the lock lets the joins run without it, as the workers need
        // the lock to finish. A second call, such as the destructor's, finds nothing left to join.
        workers.swap(m_workers);
        countChangedLocked();
    }
    m_ready.notify_all();
    for (auto& [id, worker] : workers)
        worker.join();
    joinRetired();
}

std::size_t WorkerPool::workerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_workers.size();
}

void WorkerPool::countChangedLocked() const
{
    if (m_observer)
        m_observer(m_workers.size());
}

void WorkerPool::joinRetired()
{
    std::vector<std::thread> retired;
    {
        std::lock_guard lock(m_mutex);
        retired.swap(m_retired);
    }
    for (auto& worker : retired)
        worker.join();
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        const bool woken = m_ready.wait_for(lock, m_idleRetirement, [this] { return m_shuttingDown || !m_tasks.empty(); });
        --m_idle;
        // Tasks queued before the shutdown still run: their connections are already accepted.
        if (m_tasks.empty()) {
            // Idle too long: this worker ends, and the next enqueue or the shutdown joins it.
            if (!woken && !m_shuttingDown) {
                if (const auto self = m_workers.find(std::this_thread::get_id()); self != m_workers.end()) {
                    m_retired.push_back(std::move(self->second));
                    m_workers.erase(self);
                    countChangedLocked();
                }
            }
            return;
        }
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}

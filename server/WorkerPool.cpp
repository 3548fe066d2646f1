#include "server/WorkerPool.h"

namespace vq::server {

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::enqueue(std::function<void()> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_shuttingDown)
            return;
        m_tasks.push_back(std::move(task));
        // Past the ceiling the task waits for the next free worker.
        if (m_idle < m_tasks.size() && m_workers.size() < m_maxWorkers)
            m_workers.emplace_back([this] { work(); });
    }
    m_ready.notify_one();
}

void WorkerPool::shutdown()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        workers.swap(m_workers);
    }
    m_ready.notify_all();
    for (auto& worker : workers)
        worker.join();
}

std::size_t WorkerPool::workerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_workers.size();
}

void WorkerPool::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_ready.wait(lock, [this] { return m_shuttingDown || !m_tasks.empty(); });
        --m_idle;
        // Tasks queued before the shutdown still run: their connections are already accepted.
        if (m_tasks.empty())
            return;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

}

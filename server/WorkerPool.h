#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vq::server {

// The server's workers: a thread per request in flight, started when every worker is busy and
// kept for later requests, up to a ceiling. Long polls each hold a worker for their wait, so a
// fixed pool would let a crowd of waiting devices starve every other route.
class WorkerPool : public httplib::TaskQueue {
public:
    static constexpr std::size_t kMaxWorkers = 1024;

    explicit WorkerPool(std::size_t maxWorkers = kMaxWorkers) : m_maxWorkers(maxWorkers) {}
    ~WorkerPool() override;

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

    std::size_t workerCount() const;

private:
    void work();

    const std::size_t m_maxWorkers;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    bool m_shuttingDown = false;
};

}

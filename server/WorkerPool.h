#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace vq::server {

// The server's workers: a thread per request in flight, started when every worker is busy and
// kept for later requests, up to a ceiling; a worker idle for `kIdleRetirement` ends, so a crowd
// that has gone leaves no threads behind. Long polls each hold a worker for their wait, so a fixed
// pool would let a crowd of waiting devices starve every other route.
class WorkerPool : public httplib::TaskQueue {
public:
    static constexpr std::size_t kMaxWorkers = 1024;
    static constexpr std::chrono::seconds kIdleRetirement{10};

    // Told the number of workers whenever it changes (under the pool's lock: keep it short).
    using CountObserver = std::function<void(std::size_t workers)>;

    explicit WorkerPool(std::size_t maxWorkers = kMaxWorkers, std::chrono::milliseconds idleRetirement = kIdleRetirement,
        CountObserver observer = {})
        : m_maxWorkers(maxWorkers), m_idleRetirement(idleRetirement), m_observer(std::move(observer)) {}
    ~WorkerPool() override;

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

    // Workers started and not yet ended.
    std::size_t workerCount() const;

private:
    void work();
    // Joins the workers that ended (outside the lock: they have left their loop).
    void joinRetired();
    void countChangedLocked() const;

    const std::size_t m_maxWorkers;
    const std::chrono::milliseconds m_idleRetirement;
    const CountObserver m_observer;
    mutable std::mutex m_mutex;
    std::condition_variable m_ready;
    std::deque<std::function<void()>> m_tasks;
    std::map<std::thread::id, std::thread> m_workers;
    std::vector<std::thread> m_retired;
    std::size_t m_idle = 0;
    bool m_shuttingDown = false;
};

}

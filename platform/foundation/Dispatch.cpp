#include "platform/foundation/Dispatch.h"

#include "platform/foundation/LargeBuffers.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <set>
#include <thread>
#include <vector>

namespace platform::dispatch {

namespace {

// The one way product code posts to the main thread is `mainQueue().async`; this is where it
// meets the run loop (`RunLoop::post`, which the loop's own machinery below it uses directly).
class MainQueue : public Queue {
public:
    void async(Task task) override { RunLoop::main().post(std::move(task)); }
};

// Worker threads that live for the whole process.
class ThreadPool : public Queue {
public:
    explicit ThreadPool(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            std::thread([this] { work(); }).detach();
    }

    void async(Task task) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_closed)
                return;
            PendingWork::begin();
            m_tasks.push_back(std::move(task));
        }
        m_cv.notify_one();
    }

    bool finishWorkInFlight(double timeoutSeconds)
    {
        std::deque<Task> dropped;
        bool finished = true;
        {
            std::unique_lock lock(m_mutex);
            m_closed = true;
            dropped.swap(m_tasks);
            const auto idle = [this] { return m_running == 0; };
            if (timeoutSeconds < 0)
                m_idle.wait(lock, idle);
            else
                finished = m_idle.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), idle);
        }
        for (auto& task : dropped) {
            task = nullptr;
            PendingWork::end();
        }
        return finished;
    }

private:
    void work()
    {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(m_mutex);
                waitForTask(lock);
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
                ++m_running;
            }
            task();
            task = nullptr;
            PendingWork::end();
            {
                std::lock_guard lock(m_mutex);
                --m_running;
                m_untrimmed = true;
                m_lastFinished = std::chrono::steady_clock::now();
            }
            m_idle.notify_all();
        }
    }

    // What the tasks freed stays in the workers' arenas; once the pool has been quiet for a while
    // after some ran (no task running, none begun), one idle worker hands it back. While tasks run
    // the others just sleep: the one to finish last waits out the quiet.
    void waitForTask(std::unique_lock<std::mutex>& lock)
    {
        while (m_tasks.empty()) {
            if (!m_untrimmed || m_running > 0) {
                m_cv.wait(lock);
                continue;
            }
            const auto quiet = m_lastFinished + kQuietBeforeReturningMemory;
            if (m_cv.wait_until(lock, quiet) == std::cv_status::timeout && m_tasks.empty() && m_untrimmed && m_running == 0
                && std::chrono::steady_clock::now() >= m_lastFinished + kQuietBeforeReturningMemory) {
                m_untrimmed = false;
                lock.unlock();
                returnFreedMemory();
                lock.lock();
            }
        }
    }

    static constexpr std::chrono::seconds kQuietBeforeReturningMemory{1};

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idle;
    std::deque<Task> m_tasks;
    unsigned m_running = 0;
    bool m_closed = false;
    bool m_untrimmed = false;
    std::chrono::steady_clock::time_point m_lastFinished;
};

ThreadPool& pool()
{
    // Never destroyed: its detached workers outlive static destruction.
    static ThreadPool* pool = new ThreadPool(std::max(4u, std::thread::hardware_concurrency()));
    return *pool;
}

}

void Queue::reply(Task task)
{
    mainQueue().async(std::move(task));
}

Queue& mainQueue()
{
    // Never destroyed: the network thread and the workers still post through it while statics go.
    static Queue* queue = new MainQueue;
    return *queue;
}

Queue& globalQueue()
{
    return pool();
}

bool finishWorkInFlight(double timeoutSeconds)
{
    return pool().finishWorkInFlight(timeoutSeconds);
}

namespace {

// The semaphores a thread waits on for the main loop, so its end can release them.
struct MainLoopWaits {
    std::mutex mutex;
    std::set<Semaphore*> waiting;
    std::atomic<bool> ended{false};
};

MainLoopWaits& mainLoopWaits()
{
    // Never destroyed: a detached worker may still be leaving a wait during static destruction.
    static auto* waits = new MainLoopWaits;
    return *waits;
}

std::atomic<long>& confirmedWork()
{
    static std::atomic<long> count{0};
    return count;
}

}

ConfirmedWork::ConfirmedWork()
{
    ++confirmedWork();
}

ConfirmedWork::~ConfirmedWork()
{
    --confirmedWork();
}

long ConfirmedWork::inFlight()
{
    return confirmedWork().load();
}

void releaseWaitsOnMainLoop()
{
    auto& waits = mainLoopWaits();
    std::lock_guard lock(waits.mutex);
    waits.ended.store(true);
    // Each under its own lock: a waiter checks the end under it, so none misses the wake-up.
    for (Semaphore* semaphore : waits.waiting) {
        std::lock_guard held(semaphore->m_mutex);
        semaphore->m_cv.notify_all();
    }
}

bool mainLoopEnded()
{
    return mainLoopWaits().ended.load();
}

void after(double delaySeconds, Task task, Queue& queue)
{
    if (&queue == &mainQueue()) {
        RunLoop::main().schedule(delaySeconds, std::move(task));
        return;
    }
    RunLoop::main().schedule(delaySeconds, [&queue, task = std::move(task)]() mutable { queue.async(std::move(task)); });
}

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<Task> tasks;
    bool stopping = false;
    std::thread::id workerId;
    std::thread worker;
};

SerialQueue::SerialQueue(std::string label)
    : m_label(std::move(label))
    , m_state(std::make_shared<State>())
{
    auto state = m_state;
    state->worker = std::thread([state] {
        for (;;) {
            Task task;
            {
                std::unique_lock lock(state->mutex);
                state->cv.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
                if (state->tasks.empty())
                    return;
                task = std::move(state->tasks.front());
                state->tasks.pop_front();
            }
            task();
            task = nullptr;
            PendingWork::end();
        }
    });
    state->workerId = state->worker.get_id();
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->cv.notify_all();
    // What was queued still runs: the database queue's last writes must land.
    if (m_state->worker.get_id() == std::this_thread::get_id())
        m_state->worker.detach();
    else
        m_state->worker.join();
}

void SerialQueue::async(Task task)
{
    PendingWork::begin();
    {
        std::lock_guard lock(m_state->mutex);
        m_state->tasks.push_back(std::move(task));
    }
    m_state->cv.notify_one();
}

void SerialQueue::sync(const Task& task)
{
    if (std::this_thread::get_id() == m_state->workerId) {
        task();
        return;
    }
    Semaphore done;
    async([&] {
        task();
        done.signal();
    });
    done.wait();
}

struct Group::State {
    std::mutex mutex;
    std::condition_variable cv;
    long count = 0;
    std::vector<std::pair<Queue*, Task>> waiting;
};

Group::Group()
    : m_state(std::make_shared<State>())
{
}

void Group::enter()
{
    std::lock_guard lock(m_state->mutex);
    ++m_state->count;
}

void Group::leave()
{
    std::vector<std::pair<Queue*, Task>> ready;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count == 0)
            return;
        if (--m_state->count == 0)
            ready.swap(m_state->waiting);
    }
    m_state->cv.notify_all();
    for (auto& [queue, task] : ready)
        queue->async(std::move(task));
}

void Group::async(Queue& queue, Task task)
{
    enter();
    Group self = *this;
    queue.async([self, task = std::move(task)]() mutable {
        task();
        self.leave();
    });
}

void Group::notify(Queue& queue, Task task)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->count > 0) {
            m_state->waiting.emplace_back(&queue, std::move(task));
            return;
        }
    }
    queue.async(std::move(task));
}

bool Group::wait(double timeoutSeconds)
{
    std::unique_lock lock(m_state->mutex);
    auto empty = [this] { return m_state->count == 0; };
    if (timeoutSeconds < 0) {
        m_state->cv.wait(lock, empty);
        return true;
    }
    return m_state->cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), empty);
}

void Semaphore::signal()
{
    // Notified under the lock: a waiter that returns may destroy the semaphore (sync() keeps one
    // on its stack), which must not happen while this call still touches it.
    std::lock_guard lock(m_mutex);
    ++m_value;
    m_cv.notify_one();
}

bool Semaphore::wait(double timeoutSeconds)
{
    std::unique_lock lock(m_mutex);
    auto ready = [this] { return m_value > 0; };
    if (timeoutSeconds < 0)
        m_cv.wait(lock, ready);
    else if (!m_cv.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), ready))
        return false;
    --m_value;
    return true;
}

bool Semaphore::waitForMainLoop()
{
    auto& waits = mainLoopWaits();
    {
        std::lock_guard lock(waits.mutex);
        waits.waiting.insert(this);
    }
    bool signalled = false;
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [&] { return m_value > 0 || waits.ended.load(); });
        if (m_value > 0) {
            --m_value;
            signalled = true;
        }
    }
    std::lock_guard lock(waits.mutex);
    waits.waiting.erase(this);
    return signalled;
}

Timer::Timer(double interval, bool repeats, Handler handler)
    : m_interval(interval)
    , m_repeats(repeats)
    , m_handler(std::move(handler))
{
}

std::shared_ptr<Timer> Timer::scheduled(double intervalSeconds, bool repeats, Handler handler)
{
    auto timer = std::make_shared<Timer>(intervalSeconds, repeats, std::move(handler));
    timer->arm();
    return timer;
}

void Timer::arm()
{
    // The run loop keeps a valid timer alive, as a scheduled timer is kept by its loop.
    auto self = shared_from_this();
    m_scheduledId = RunLoop::main().schedule(m_interval, [self] {
        self->m_scheduledId = 0;
        if (!self->m_valid)
            return;
        if (self->m_repeats)
            self->arm();
        self->fire();
    });
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto self = shared_from_this();
    if (!m_repeats)
        m_valid = false;
    // A copy: the handler may invalidate this timer while it runs.
    auto handler = m_handler;
    if (!m_repeats)
        m_handler = nullptr;
    if (handler)
        handler(*this);
}

void Timer::invalidate()
{
    m_valid = false;
    if (m_scheduledId) {
        RunLoop::main().cancel(m_scheduledId);
        m_scheduledId = 0;
    }
    m_handler = nullptr;
}

}

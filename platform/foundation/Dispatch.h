#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::dispatch {

using Task = std::function<void()>;

class Queue {
public:
    virtual ~Queue() = default;
    virtual void async(Task) = 0;
};

// The main run loop as a queue.
Queue& mainQueue();
// A process-wide thread pool.
Queue& globalQueue();
// As the process ends: a task still running would use what static destruction takes away (the
// bundle's images, the decoders' tables). Waits for the running tasks, drops those not started,
// and from then on the pool takes no more.
void finishWorkInFlight();

// Runs `task` on `queue` after `delaySeconds` of the shared clock.
void after(double delaySeconds, Task task, Queue& queue = mainQueue());

// One worker, first in first out.
class SerialQueue : public Queue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(Task) override;
    // Runs the task on the queue's worker and waits for it. Calling it from that worker runs inline.
    void sync(const Task&);
    const std::string& label() const { return m_label; }

private:
    struct State;
    std::string m_label;
    std::shared_ptr<State> m_state;
};

// Tracks a set of tasks and notifies once when all have left.
class Group {
public:
    Group();
    void enter();
    void leave();
    void async(Queue&, Task);
    // The block runs once, on `queue`, when the count drops to zero (at once if it is zero).
    void notify(Queue& queue, Task task);
    // Blocks until empty or timeout (negative: forever). Returns true when empty.
    bool wait(double timeoutSeconds = -1);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

class Semaphore {
public:
    explicit Semaphore(long value = 0) : m_value(value) {}
    void signal();
    // Negative timeout: wait forever. Returns false on time-out.
    bool wait(double timeoutSeconds = -1);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    long m_value;
};

// A timer on the main run loop, driven by the shared clock.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Handler = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double intervalSeconds, bool repeats, Handler handler);

    void invalidate();
    bool isValid() const { return m_valid; }
    // Fires now, as when due; a one-shot timer is invalidated by it.
    void fire();
    double interval() const { return m_interval; }

    Timer(double interval, bool repeats, Handler handler);

private:
    void arm();

    double m_interval;
    bool m_repeats;
    Handler m_handler;
    bool m_valid = true;
    unsigned long long m_scheduledId = 0;
};

}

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
    // How the result of work run here reaches the main loop (`workThenReply`): posted to it, unless
    // the queue paces what it hands back (the picture workers: one a turn, so the window paints
    // between them). Any thread.
    virtual void reply(Task);
};

// The main run loop as a queue.
Queue& mainQueue();
// A process-wide thread pool.
Queue& globalQueue();
// As the process ends: a task still running would use what static destruction takes away (the
// bundle's images, the decoders' tables). Drops the tasks not started, takes no more from then
// on, and waits for the running ones up to the limit (negative: without one). False when some
// still run at the limit: the process must then end without static destruction.
bool finishWorkInFlight(double timeoutSeconds = -1);

// The main loop's last turn is over (the session ended, its loop stopped for good): nothing posted
// to it will run any more. Releases every `Semaphore::waitForMainLoop`, now and from then on, so a
// background thread waiting for a completion or a task of the main loop gives its work up instead
// of waiting for ever. Any thread; once.
void releaseWaitsOnMainLoop();
bool mainLoopEnded();

// Work the parent confirmed that is made safe only when it ends on the main loop (a post's photos
// prepared, then its outbox row written): the end of a session waits for it longer than for other
// work in flight. Held for as long as a `ConfirmedWork` lives; any thread.
class ConfirmedWork {
public:
    ConfirmedWork();
    ~ConfirmedWork();
    ConfirmedWork(const ConfirmedWork&) = delete;
    ConfirmedWork& operator=(const ConfirmedWork&) = delete;
    static long inFlight();
};

// Post and reply, the one way a result made elsewhere comes back to the main thread: `work` runs
// on `queue`, and its result is handed to `reply` on the main loop (through `queue.reply`).
// A screen's own step names its `owner` (the screen, weakly): once the owner is gone the reply is
// dropped. Work the parent started, which finishes without its screen, names none: its reply
// runs. What the work holds (a large body, say) is let go on the queue once it ran; the reply and
// what it holds on the main thread either way. Nothing waits: the main thread goes on drawing.
template <class Result>
void workThenReply(Queue& queue, std::weak_ptr<const void> owner, std::function<Result()> work,
                   std::function<void(Result)> reply);
template <class Result>
void workThenReply(Queue& queue, std::function<Result()> work, std::function<void(Result)> reply);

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
    // For a background thread waiting for what only the main loop signals (a completion, a task
    // posted there): returns true once signalled, false once the main loop has ended
    // (`releaseWaitsOnMainLoop`), when the signal can never come.
    bool waitForMainLoop();

private:
    friend void releaseWaitsOnMainLoop();

    std::mutex m_mutex;
    std::condition_variable m_cv;
    long m_value;
};

namespace detail {

template <class Result>
void workThenReply(Queue& queue, bool owned, std::weak_ptr<const void> owner, std::function<Result()> work,
                   std::function<void(Result)> reply)
{
    queue.async([&queue, owned, owner = std::move(owner), work = std::move(work), reply = std::move(reply)]() mutable {
        auto result = std::make_shared<Result>(work());
        work = nullptr;
        queue.reply([owned, owner = std::move(owner), result, reply = std::move(reply)] {
            if ((!owned || !owner.expired()) && reply)
                reply(std::move(*result));
        });
    });
}

}

template <class Result>
void workThenReply(Queue& queue, std::weak_ptr<const void> owner, std::function<Result()> work,
                   std::function<void(Result)> reply)
{
    detail::workThenReply<Result>(queue, true, std::move(owner), std::move(work), std::move(reply));
}

template <class Result>
void workThenReply(Queue& queue, std::function<Result()> work, std::function<void(Result)> reply)
{
    detail::workThenReply<Result>(queue, false, {}, std::move(work), std::move(reply));
}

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

#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <deque>
#include <thread>

namespace platform {

// Something besides posts and delayed calls that wakes the run loop: a desktop window's events.
class RunLoopEventSource {
public:
    virtual ~RunLoopEventSource() = default;
    // Handles what has arrived; main thread, once per turn of the loop.
    virtual void dispatchEvents() = 0;
    // Sleeps until an event arrives, wake() is called or `timeoutSeconds` pass (negative: no
    // limit). `tasksRan` says whether a task ran since the last wait, in any of the loop's turns.
    virtual void waitForEvents(double timeoutSeconds, bool tasksRan) = 0;
    // Any thread: ends a waitForEvents now or makes the next one return at once.
    virtual void wake() = 0;
};

// The main run loop: the one thread where screens, request completions and notification
// observers run. Other threads hand it work with post() / schedule().
class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    static RunLoop& main();

    // Thread-safe.
    void post(Task);
    // Thread-safe. The task runs on the loop's next turn, never in the one under way, ahead of
    // what is posted meanwhile: work handed over a piece a turn lets the window paint between.
    void postNextTurn(Task);
    // Counts the loop's turns (each runDue); main thread.
    std::uint64_t turn() const { return m_turn; }
    // Runs the task when the shared clock reaches now + delay. Thread-safe.
    TimerId schedule(double delaySeconds, Task);
    void cancel(TimerId);

    // run(), runUntil(), runUntilIdle(), pump() and runDue() turn the loop: its own thread only
    // (Debug builds fail a turn from any other).
    // Runs until stop(). With an event source set, the loop sleeps in the source's wait, so its
    // events, the posts and the delayed calls all wake it.
    void run();
    // Set before run() (nullptr: posts and delayed calls only). Once setEventSource(nullptr)
    // returns, no other thread's post is still waking the source, so its owner may go.
    void setEventSource(RunLoopEventSource* source);
    // A second source served on every turn, by run(), runUntil() and pump() alike: GLib's main
    // context once the browser engine lives on it. Without a window it is also where the loop
    // sleeps; a window's source sleeps on its behalf. Set once, on the main thread.
    void setBackgroundSource(RunLoopEventSource* source) { m_background = source; }
    void stop();
    // A wait for something to happen, given no limit of its own, ends at this one only when it
    // would never happen: a guard against hangs, far beyond what the busiest machine takes.
    static constexpr double kHangGuardSeconds = 180.0;
    // Runs until the predicate holds or timeoutSeconds of real time pass; returns the predicate.
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds = kHangGuardSeconds);
    // Runs until nothing is queued (for this turn or the next) and no background work
    // (PendingWork) is outstanding, or the real-time limit passes. Delayed calls not yet due do not count. Returns true when idle.
    bool runUntilIdle(double timeoutSeconds = kHangGuardSeconds);
    // Runs what is ready now (queued tasks, due delayed calls); returns how many ran.
    std::size_t pump();

    // The thread that drives this loop: the first to call run/pump/runUntil, or bound explicitly.
    void bindToCurrentThread();
    bool isCurrentThread() const;
    bool isBound() const { return m_bound.load(); }

    // Drops every queued task and delayed call (test isolation).
    void reset();

    // For VirtualClock::advance: the earliest due time of a delayed call, if any.
    bool nextDueTime(double& due) const;
    // Runs the delayed calls due at or before `time` (in due order) and the queued tasks.
    std::size_t runDue(double time);

    bool hasQueuedTasks() const;

private:
    RunLoop() = default;
    bool takeNext(Task& task, double now);
    void wakeUp();
    bool awaitPostBriefly(std::chrono::steady_clock::time_point deadline) const;
    void ensureBound();

    struct Delayed {
        TimerId id;
        Task task;
    };

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queue;
    std::deque<Task> m_nextTurn;  // joins the front of m_queue when the next turn begins
    std::uint64_t m_turn = 0;
    std::multimap<double, Delayed> m_delayed;  // due time -> call
    std::map<TimerId, double> m_dueById;
    TimerId m_nextId = 1;
    bool m_stopRequested = false;
    // Whether a task ran since the event source last waited, whichever of run(), runUntil() or
    // pump() ran it: the source paints a frame for it (a task run just before stop(), or in a
    // wait for a condition, changed what the window shows too).
    bool m_ranSinceWait = false;
    // run() is in a turn that looks at its queue and delayed calls before it sleeps; main thread.
    bool m_turnLooksAhead = false;
    std::atomic<bool> m_bound{false};
    std::atomic<std::uint64_t> m_posts{0};
    std::atomic<RunLoopEventSource*> m_source{nullptr};  // bumped by post/schedule under m_sourceMutex
    std::mutex m_sourceMutex;  // held while another thread wakes the source, and while it is replaced
    std::atomic<RunLoopEventSource*> m_background{nullptr};
    std::atomic<std::thread::id> m_thread{};
};

// Counts work in flight off the main thread (global and serial queue tasks, HTTP requests),
// so a test can wait for "idle" without sleeping.
class PendingWork {
public:
    static void begin();
    static void end();
    static long count();

    // RAII form.
    struct Scope {
        Scope() { begin(); }
        ~Scope() { end(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };
};

}

#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/ContendedYield.h"
#include "platform/foundation/SequenceChecker.h"
#include "platform/foundation/ShortTurns.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <utility>

namespace platform {

namespace {
std::atomic<long> g_pendingWork{0};
// When the latest background work began (steady clock ticks).
std::atomic<std::chrono::steady_clock::rep> g_lastWorkBegan{0};

// How long the loop keeps watching for a post from background work before it sleeps. A reply
// from a nearby server is usually back well within this; waking a sleeping thread costs a
// fixed delay (notably on virtual machines) that would otherwise be paid on every request.
constexpr auto kPostWatch = std::chrono::microseconds(1000);
// Work out longer than this (a long poll waiting for a push) is not about to answer: the loop
// sleeps instead of watching for it on every turn, which would cost a screen that only animates
// a millisecond of spinning per frame.
constexpr auto kFreshWork = std::chrono::milliseconds(50);
}

RunLoop& RunLoop::main()
{
    // Never destroyed: background threads may still post to it while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::post(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(task));
    }
    m_posts.fetch_add(1, std::memory_order_release);
    wakeUp();
}

void RunLoop::postNextTurn(Task task)
{
    {
        std::lock_guard lock(m_mutex);
        m_nextTurn.push_back(std::move(task));
    }
    m_posts.fetch_add(1, std::memory_order_release);
    wakeUp();
}

RunLoop::TimerId RunLoop::schedule(double delaySeconds, Task task)
{
    const double due = Clock::shared().now() + (delaySeconds > 0 ? delaySeconds : 0);
    TimerId id;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_delayed.emplace(due, Delayed{id, std::move(task)});
        m_dueById[id] = due;
    }
    m_posts.fetch_add(1, std::memory_order_release);
    wakeUp();
    return id;
}

void RunLoop::cancel(TimerId id)
{
    std::lock_guard lock(m_mutex);
    auto found = m_dueById.find(id);
    if (found == m_dueById.end())
        return;
    auto range = m_delayed.equal_range(found->second);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.id == id) {
            m_delayed.erase(it);
            break;
        }
    }
    m_dueById.erase(found);
}

bool RunLoop::awaitPostBriefly(std::chrono::steady_clock::time_point deadline) const
{
    if (PendingWork::count() == 0)
        return false;
    const std::chrono::steady_clock::time_point began{std::chrono::steady_clock::duration{g_lastWorkBegan.load()}};
    if (std::chrono::steady_clock::now() - began > kFreshWork)
        return false;
    const auto seen = m_posts.load(std::memory_order_acquire);
    const auto until = std::min(deadline, std::chrono::steady_clock::now() + kPostWatch);
    while (std::chrono::steady_clock::now() < until) {
        if (m_posts.load(std::memory_order_acquire) != seen)
            return true;
        if (!yieldUncontended())
            return false;
    }
    return false;
}

void RunLoop::setEventSource(RunLoopEventSource* source)
{
    const std::lock_guard lock(m_sourceMutex);
    m_source = source;
}

void RunLoop::wakeUp()
{
    m_wake.notify_all();
    // Within a turn of run(), before it looks at its queue and delayed calls, the loop's own posts
    // and timers are seen by that look: a wake of the source would only cost another turn (a
    // timer's every step). A post made later (while the source paints) still wakes it.
    const bool own = isCurrentThread();
    if (own) {
        if (auto* source = m_source.load(); source && !m_turnLooksAhead)
            source->wake();
    } else {
        // The window may be closing on the main thread: it is replaced only under this lock.
        const std::lock_guard lock(m_sourceMutex);
        if (auto* source = m_source.load())
            source->wake();
    }
    // On the loop's own thread the loop is awake and looks at its queue and delayed calls again
    // before it sleeps; GLib's poll, woken, would only cost a turn (a timer's every step).
    if (own)
        return;
    if (auto* background = m_background.load())
        background->wake();
}

void RunLoop::ensureBound()
{
    auto unbound = std::thread::id();
    if (m_thread.compare_exchange_strong(unbound, std::this_thread::get_id())) {
        m_bound = true;
        takeShortTurns();
    }
    // Only the loop's thread turns it: a turn from another would run main-thread tasks there.
    VQ_DCHECK_ON_MAIN_THREAD();
}

void RunLoop::bindToCurrentThread()
{
    m_thread = std::this_thread::get_id();
    m_bound = true;
    takeShortTurns();
}

bool RunLoop::isCurrentThread() const
{
    return m_bound && m_thread.load() == std::this_thread::get_id();
}

bool RunLoop::takeNext(Task& task, double now)
{
    std::lock_guard lock(m_mutex);
    if (!m_delayed.empty() && m_delayed.begin()->first <= now) {
        auto it = m_delayed.begin();
        task = std::move(it->second.task);
        m_dueById.erase(it->second.id);
        m_delayed.erase(it);
        return true;
    }
    if (!m_queue.empty()) {
        task = std::move(m_queue.front());
        m_queue.pop_front();
        return true;
    }
    return false;
}

std::size_t RunLoop::runDue(double time)
{
    ensureBound();
    ++m_turn;
    {
        std::lock_guard lock(m_mutex);
        // Posted for this turn before anything posted since: handed-over work keeps its order.
        m_queue.insert(m_queue.begin(), std::make_move_iterator(m_nextTurn.begin()), std::make_move_iterator(m_nextTurn.end()));
        m_nextTurn.clear();
    }
    std::size_t ran = 0;
    Task task;
    while (takeNext(task, time)) {
        task();
        task = nullptr;
        ++ran;
    }
    if (ran)
        m_ranSinceWait = true;
    return ran;
}

std::size_t RunLoop::pump()
{
    ensureBound();
    if (auto* background = m_background.load())
        background->dispatchEvents();
    return runDue(Clock::shared().now());
}

bool RunLoop::nextDueTime(double& due) const
{
    std::lock_guard lock(m_mutex);
    if (m_delayed.empty())
        return false;
    due = m_delayed.begin()->first;
    return true;
}

bool RunLoop::hasQueuedTasks() const
{
    std::lock_guard lock(m_mutex);
    return !m_queue.empty() || !m_nextTurn.empty();
}

void RunLoop::run()
{
    ensureBound();
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    for (;;) {
        RunLoopEventSource* source = m_source.load();
        m_turnLooksAhead = true;
        if (source)
            source->dispatchEvents();
        pump();
        if (awaitPostBriefly(std::chrono::steady_clock::time_point::max())) {
            m_turnLooksAhead = false;
            continue;
        }
        std::unique_lock lock(m_mutex);
        m_turnLooksAhead = false;
        if (m_stopRequested) {
            m_stopRequested = false;
            return;
        }
        if (!m_queue.empty())
            continue;
        // Under a virtual clock delayed calls wait for advance(); otherwise sleep until the next one.
        auto& clock = Clock::shared();
        double wait = -1;
        if (!m_delayed.empty() && !clock.isVirtual()) {
            wait = m_delayed.begin()->first - clock.now();
            if (wait <= 0)
                continue;
        }
        // Work left for the next turn: the source paints if a frame is due, without sleeping.
        if (!m_nextTurn.empty()) {
            if (!source && !m_background.load())
                continue;
            wait = 0;
        }
        if (source) {
            // A post made after this unlock reaches the source's queue, so the wait ends at once.
            lock.unlock();
            source->waitForEvents(wait, std::exchange(m_ranSinceWait, false));
        } else if (auto* background = m_background.load()) {
            lock.unlock();
            background->waitForEvents(wait, std::exchange(m_ranSinceWait, false));
        } else if (wait > 0) {
            m_wake.wait_for(lock, std::chrono::duration<double>(wait));
        } else {
            m_wake.wait(lock);
        }
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    m_posts.fetch_add(1, std::memory_order_release);
    wakeUp();
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds)
{
    ensureBound();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        pump();
        if (predicate())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (awaitPostBriefly(std::chrono::time_point_cast<std::chrono::steady_clock::duration>(deadline)))
            continue;
        std::unique_lock lock(m_mutex);
        if (!m_queue.empty() || !m_nextTurn.empty())
            continue;
        auto until = deadline;
        auto& clock = Clock::shared();
        if (!m_delayed.empty() && !clock.isVirtual()) {
            auto next = std::chrono::steady_clock::now()
                + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(m_delayed.begin()->first - clock.now()));
            if (next < until)
                until = next;
        }
        if (auto* background = m_background.load()) {
            // GLib's sources (the browser's replies) wake this wait as posts do.
            lock.unlock();
            background->waitForEvents(std::max(0.0, std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count()), false);
            continue;
        }
        m_wake.wait_until(lock, until);
    }
}

bool RunLoop::runUntilIdle(double timeoutSeconds)
{
    return runUntil([this] { return !hasQueuedTasks() && PendingWork::count() == 0; }, timeoutSeconds);
}

void RunLoop::reset()
{
    std::lock_guard lock(m_mutex);
    m_queue.clear();
    m_nextTurn.clear();
    m_delayed.clear();
    m_dueById.clear();
    m_stopRequested = false;
}

void PendingWork::begin()
{
    g_lastWorkBegan = std::chrono::steady_clock::now().time_since_epoch().count();
    ++g_pendingWork;
}

void PendingWork::end()
{
    --g_pendingWork;
    // Wake a main loop that waits for idle; on the main thread itself the loop is awake and
    // checks again once the running task returns.
    if (!RunLoop::main().isCurrentThread())
        RunLoop::main().post([] {});
}

long PendingWork::count()
{
    return g_pendingWork.load();
}

}

/*
 * Holds the process's shared clock in one mutex-guarded slot, filled with the system clock on
 * first use, and moves virtual time forward together with the main run loop.
 */
#include "platform/foundation/Clock.h"

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <mutex>

namespace platform {

namespace {
std::mutex g_clockMutex;
std::shared_ptr<Clock>& sharedSlot()
{
    static std::shared_ptr<Clock> slot = std::make_shared<SystemClock>();
    return slot;
}
}

Clock& Clock::shared()
{
    std::lock_guard lock(g_clockMutex);
    return *sharedSlot();
}

std::shared_ptr<Clock> Clock::current()
{
    std::lock_guard lock(g_clockMutex);
    return sharedSlot();
}

void Clock::setShared(std::shared_ptr<Clock> clock)
{
    std::lock_guard lock(g_clockMutex);
    sharedSlot() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

void Clock::useSystemClock()
{
    setShared(nullptr);
}

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void VirtualClock::advance(double seconds)
{
    const double target = m_now + (seconds > 0 ? seconds : 0);
    auto& loop = RunLoop::main();
    loop.runDue(m_now);
    double due = 0;
    // The next due time is asked afresh on each pass, so calls queued by a running call count too.
    // From 100, advance(10) with a call due at 103 that queues one for 105 stops at 103, 105 and
    // then 110.
    while (loop.nextDueTime(due) && due <= target) {
        if (due > m_now)
            m_now = due;
        loop.runDue(m_now);
    }
    m_now = target;
    loop.runDue(m_now);
}

std::shared_ptr<VirtualClock> VirtualClock::install(double start)
{
    auto clock = std::make_shared<VirtualClock>(start);
    Clock::setShared(clock);
    return clock;
}

}

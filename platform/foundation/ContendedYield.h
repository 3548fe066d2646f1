#pragma once

#include <chrono>
#include <thread>

namespace platform {

// Whether the machine has a core with nothing to run: then a thread may watch for an event
// without sleeping, at no one's cost. When every core is busy the watcher takes the turn of the
// very thread it waits for, and (having run on) is woken later itself: it should sleep. Read
// from the kernel's count of runnable threads, at most once every few milliseconds per thread.
bool aCoreIsIdle();

// Gives the core away once while a thread watches for an event without sleeping. Answers false
// when the machine is busy: no core is idle, or the yield came back late because other threads
// wanted the core. The watch should then end and the thread sleep.
inline bool yieldUncontended()
{
    constexpr auto kLate = std::chrono::microseconds(50);
    if (!aCoreIsIdle())
        return false;
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::yield();
    return std::chrono::steady_clock::now() - before < kLate;
}

}

#pragma once

#include <chrono>
#include <thread>

namespace platform {

// Gives the core away once while a thread watches for an event without sleeping. Answers false
// when the yield came back late: other threads wanted the core, and then a sleeping thread is
// woken sooner (the scheduler favours a waking thread) than a watching one gets its next turn,
// so the watch should end and the thread sleep.
inline bool yieldUncontended()
{
    constexpr auto kLate = std::chrono::microseconds(50);
    const auto before = std::chrono::steady_clock::now();
    std::this_thread::yield();
    return std::chrono::steady_clock::now() - before < kLate;
}

}

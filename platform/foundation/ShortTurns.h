#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

// The scheduler's turn asked for by threads that mostly wait and then hand work on: the main
// loop and the network thread. On a busy machine a waking thread with the usual turn (a few
// milliseconds) queues behind the running ones until their turns end; one with a short turn
// runs at once, and each hop of a request between threads costs microseconds, not milliseconds.
// Its share of the processor stays the same.
constexpr auto kShortTurn = std::chrono::microseconds(100);

// The kernel's scheduling attributes of a thread (its struct sched_attr): the C library declares
// neither it nor its calls.
struct SchedulingAttributes {
    std::uint32_t size;
    std::uint32_t policy;
    std::uint64_t flags;
    std::int32_t nice;
    std::uint32_t priority;
    std::uint64_t runtime; // ns: for the normal policy, the turn asked for
    std::uint64_t deadline;
    std::uint64_t period;
};

// The calling thread's; none where the kernel cannot tell.
std::optional<SchedulingAttributes> currentSchedulingAttributes();

// Asks the scheduler for short turns for the calling thread, keeping its policy and priority.
// Kernels without per-thread turns leave it as it was.
void takeShortTurns();

}

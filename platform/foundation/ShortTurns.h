#pragma once

#include <chrono>

namespace platform {

// The scheduler's turn asked for by threads that mostly wait and then hand work on: the main
// loop and the network thread. On a busy machine a waking thread with the usual turn (a few
// milliseconds) queues behind the running ones until their turns end; one with a short turn
// runs at once, and each hop of a request between threads costs microseconds, not milliseconds.
// Its share of the processor stays the same.
constexpr auto kShortTurn = std::chrono::microseconds(100);

// Asks the scheduler for short turns for the calling thread, keeping its policy and priority.
// Kernels without per-thread turns leave it as it was.
void takeShortTurns();

}

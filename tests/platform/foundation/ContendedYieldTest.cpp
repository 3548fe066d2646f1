/*
 * Keeps every core busy with spinning threads and checks that aCoreIsIdle() and yieldUncontended()
 * then both answer false.
 */
#include "platform/foundation/ContendedYield.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace platform;

TEST(ContendedYield, AWatcherStandsDownWhileEveryCoreHasWork)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    // hardware_concurrency() may return 0 when the count is unknown, so at least one thread spins.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        busy.emplace_back([&stop] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    // The count is read afresh every few milliseconds: wait for a fresh one, with a deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    bool idle = true;
    while (idle && std::chrono::steady_clock::now() < deadline)
        idle = aCoreIsIdle();
    const bool yielded = yieldUncontended();
    // The spinning threads must be stopped and joined before `busy` is destroyed, since destroying
    // a joinable std::thread ends the process.
    stop = true;
    for (auto& thread : busy)
        thread.join();
    EXPECT_FALSE(idle);
    EXPECT_FALSE(yielded);
}

/*
 * Times frames on the steady clock and picks percentiles from the recorded samples by nearest
 * rank, without interpolation.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

// Frame times of one benchmark, in milliseconds, and their percentiles.
struct FrameTimes {
    std::vector<double> milliseconds;

    double percentile(double share) const
    {
        // With no samples, size() - 1 below would wrap around.
        if (milliseconds.empty())
            return 0;
        auto sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        // Adding 0.5 rounds to the nearest rank: share 0.95 of 100 samples gives 94.55, so index
        // 94.
        const auto index = static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1) + 0.5);
        return sorted[std::min(index, sorted.size() - 1)];
    }
};

inline double millisecondsSince(std::chrono::steady_clock::time_point start)
{
    // Fractional milliseconds, so a frame shorter than one does not become 0.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

#include "platform/foundation/ContendedYield.h"

#include <cstdio>

namespace platform {

namespace {

// Runnable threads on the machine, this one included; -1 when unknown. The fourth field of
// /proc/loadavg is "runnable/existing".
int runnableThreads()
{
    std::FILE* file = std::fopen("/proc/loadavg", "re");
    if (!file)
        return -1;
    double averages[3];
    int runnable = -1;
    int existing = 0;
    if (std::fscanf(file, "%lf %lf %lf %d/%d", &averages[0], &averages[1], &averages[2], &runnable, &existing) != 5)
        runnable = -1;
    std::fclose(file);
    return runnable;
}

}

bool aCoreIsIdle()
{
    constexpr auto kFresh = std::chrono::milliseconds(5);
    thread_local std::chrono::steady_clock::time_point checked;
    thread_local bool idle = true;
    const auto now = std::chrono::steady_clock::now();
    if (now - checked >= kFresh) {
        checked = now;
        const int runnable = runnableThreads();
        const auto cores = static_cast<int>(std::thread::hardware_concurrency());
        // Unknown counts leave the watch to the late-yield test alone.
        idle = runnable < 0 || cores <= 0 || runnable < cores;
    }
    return idle;
}

}

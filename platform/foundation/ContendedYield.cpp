#include "platform/foundation/ContendedYield.h"

#include <charconv>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Runnable threads on the machine, this one included; -1 when unknown. The fourth field of
// /proc/loadavg is "runnable/existing". The file stays open, as each read from its start is
// made afresh by the kernel: opening it and scanning it with stdio cost more than the read.
int runnableThreads()
{
    static const int file = ::open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    char text[128];
    const ssize_t length = ::pread(file, text, sizeof text, 0);
    if (length <= 0)
        return -1;
    std::string_view rest(text, static_cast<std::size_t>(length));
    for (int field = 0; field < 3; ++field) {
        const auto space = rest.find(' ');
        if (space == std::string_view::npos)
            return -1;
        rest.remove_prefix(space + 1);
    }
    int runnable = -1;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), runnable);
    if (error != std::errc() || end == rest.data() + rest.size() || *end != '/')
        return -1;
    return runnable;
}

// The machine's cores, counted once: the count is a read of /sys each time it is asked.
int cores()
{
    static const int count = static_cast<int>(std::thread::hardware_concurrency());
    return count;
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
        // Unknown counts leave the watch to the late-yield test alone.
        idle = runnable < 0 || cores() <= 0 || runnable < cores();
    }
    return idle;
}

}

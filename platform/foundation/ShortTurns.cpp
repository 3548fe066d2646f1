#include "platform/foundation/ShortTurns.h"

#include <cstdint>

#include <sched.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The kernel's struct sched_attr: the C library declares neither it nor its calls.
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

}

void takeShortTurns()
{
    SchedulingAttributes attributes{};
    // Only the normal policy has turns to shorten: a real-time or deadline thread keeps its own.
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0 || attributes.policy != SCHED_OTHER)
        return;
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(kShortTurn).count());
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}

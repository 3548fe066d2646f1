#include "platform/foundation/ShortTurns.h"

#include <sched.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

std::optional<SchedulingAttributes> currentSchedulingAttributes()
{
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0)
        return std::nullopt;
    return attributes;
}

void takeShortTurns()
{
    auto current = currentSchedulingAttributes();
    // Only the normal policy has turns to shorten: a real-time or deadline thread keeps its own.
    if (!current || current->policy != SCHED_OTHER)
        return;
    SchedulingAttributes attributes = *current;
    attributes.size = sizeof attributes;
    attributes.flags = 0;
    attributes.runtime = static_cast<std::uint64_t>(std::chrono::nanoseconds(kShortTurn).count());
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

}

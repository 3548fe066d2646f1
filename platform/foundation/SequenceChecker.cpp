#include "platform/foundation/SequenceChecker.h"

#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

bool SequenceChecker::calledOnValidSequence() const
{
    std::lock_guard lock(m_mutex);
    const auto caller = std::this_thread::get_id();
    if (m_owner == std::thread::id())
        m_owner = caller;
    return m_owner == caller;
}

void SequenceChecker::detach()
{
    std::lock_guard lock(m_mutex);
    m_owner = std::thread::id();
}

bool onMainThread()
{
    return RunLoop::main().isCurrentThread();
}

void threadRuleBroken(const char* rule, std::source_location where)
{
    std::fprintf(stderr, "thread rule broken: %s at %s:%u (%s)\n", rule, where.file_name(),
        static_cast<unsigned>(where.line()), where.function_name());
    std::fflush(stderr);
    std::abort();
}

}

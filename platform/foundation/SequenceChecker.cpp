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

void threadRuleBroken(const char* rule, const char* file, int line, const char* function)
{
    std::fprintf(stderr, "thread rule broken: %s at %s:%d (%s)\n", rule, file, line, function);
    std::fflush(stderr);
    std::abort();
}

}

/*
 * Remembers which thread may make a call and tells whether the caller is that thread. Ownership is
 * claimed by the first to ask, through an atomic exchange, so two threads racing for it cannot
 * both succeed. Relaxed ordering is enough because only the id is compared and no other data is
 * published through it.
 */
#include "platform/foundation/SequenceChecker.h"

#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// The thread that reached a main-thread check before the main loop had a thread.
std::atomic<std::thread::id> g_firstMainCaller{};

}

bool SequenceChecker::calledOnValidSequence() const
{
    const auto caller = std::this_thread::get_id();
    auto owner = m_owner.load(std::memory_order_relaxed);
    if (owner == caller)
        return true;
    if (owner == std::thread::id() && m_owner.compare_exchange_strong(owner, caller, std::memory_order_relaxed))
        return true;
    // A lost exchange has loaded the winner's id into owner, so the loser gets false.
    return owner == caller;
}

void SequenceChecker::detach()
{
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
}

bool onMainThread()
{
    return RunLoop::main().isCurrentThread();
}

bool onMainThreadOrFirstCaller()
{
    auto& loop = RunLoop::main();
    // Once the loop is bound, the first caller recorded below no longer counts.
    if (loop.isBound())
        return loop.isCurrentThread();
    const auto caller = std::this_thread::get_id();
    auto first = g_firstMainCaller.load(std::memory_order_relaxed);
    if (first == std::thread::id() && g_firstMainCaller.compare_exchange_strong(first, caller, std::memory_order_relaxed))
        return true;
    return first == caller;
}

void threadRuleBroken(const char* rule, const char* file, int line, const char* function)
{
    std::fprintf(stderr, "thread rule broken: %s at %s:%d (%s)\n", rule, file, line, function);
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

}

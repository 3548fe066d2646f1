#pragma once

#include <atomic>
#include <thread>

namespace platform {

// Whether a call comes from the one thread an object lives on, as Chromium's sequence checker.
// Bound to the first thread that asks; detach() lets the next asker bind it (an object made on
// one thread and handed to the one it lives on). Use it through the VQ_DCHECK macros below: Debug
// builds check and a call from the wrong thread ends the process with a line saying where, so a
// test fails on it; Release builds check nothing. A load and a compare: cheap enough for every
// change of a view.
class SequenceChecker {
public:
    bool calledOnValidSequence() const;
    void detach();

private:
    mutable std::atomic<std::thread::id> m_owner{};
};

// Whether the caller is the main run loop's thread (false while the loop has no thread yet).
bool onMainThread();

// What the main-thread checks ask: the main run loop's thread; before the loop has one, the first
// thread to reach a main-thread-only call stands for it (a test builds its screen before it turns
// the loop), and the loop's thread, once bound, decides.
bool onMainThreadOrFirstCaller();

// Writes "thread rule broken: <rule> at <file>:<line> (<function>)" and aborts.
// (File, line and function come from the macros: the clang the fuzz build uses has no
// std::source_location.)
[[noreturn]] void threadRuleBroken(const char* rule, const char* file, int line, const char* function);

}

#ifdef NDEBUG
#define VQ_DCHECK_CALLED_ON_VALID_SEQUENCE(checker) ((void)(checker))
#define VQ_DCHECK_ON_MAIN_THREAD() ((void)0)
#define VQ_DCHECK_NOT_ON_MAIN_THREAD() ((void)0)
#else
#define VQ_DCHECK_CALLED_ON_VALID_SEQUENCE(checker) \
    ((checker).calledOnValidSequence() ? (void)0 : ::platform::threadRuleBroken("called on another thread than its own", __FILE__, __LINE__, __func__))
#define VQ_DCHECK_ON_MAIN_THREAD() \
    (::platform::onMainThreadOrFirstCaller() ? (void)0 : ::platform::threadRuleBroken("main thread only", __FILE__, __LINE__, __func__))
#define VQ_DCHECK_NOT_ON_MAIN_THREAD() \
    (!::platform::onMainThread() ? (void)0 : ::platform::threadRuleBroken("never on the main thread", __FILE__, __LINE__, __func__))
#endif

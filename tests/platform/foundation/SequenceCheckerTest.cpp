/*
 * Pins down which thread a SequenceChecker belongs to and what the thread-rule macros do when a
 * rule is broken. Ownership is tried first through the checker's own answers, asked from the test
 * thread and from short-lived helper threads. A table then runs each macro on the right and on the
 * wrong thread. That second test is built only without NDEBUG and uses death tests for the broken
 * rules.
 */
#include "platform/foundation/SequenceChecker.h"
#include "tests/support/MainLoopFixture.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// Runs `step` on a thread of its own and waits for it.
void onAnotherThread(const std::function<void()>& step)
{
    // Joining at once lets a step capture locals by reference, and its writes can be read as soon
    // as this returns.
    std::thread(step).join();
}

}

class SequenceCheckerTest : public vqtest::MainLoopTest {
protected:
    void SetUp() override
    {
        // The threadsafe style starts the test program afresh for each death test instead of only
        // forking, which matters when other threads may be running.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        MainLoopTest::SetUp();
    }
};

TEST_F(SequenceCheckerTest, TheFirstThreadToAskOwnsItUntilDetached)
{
    SequenceChecker checker;
    EXPECT_TRUE(checker.calledOnValidSequence());
    // Starts as true so that the false expected below can only come from the helper thread's call.
    bool elsewhere = true;
    onAnotherThread([&] { elsewhere = checker.calledOnValidSequence(); });
    EXPECT_FALSE(elsewhere);
    EXPECT_TRUE(checker.calledOnValidSequence());

    checker.detach();
    onAnotherThread([&] { elsewhere = checker.calledOnValidSequence(); });
    EXPECT_TRUE(elsewhere) << "a detached checker belongs to its next caller";
    EXPECT_FALSE(checker.calledOnValidSequence());
}

#ifndef NDEBUG
// Each rule, kept and broken: a call from the wrong thread ends the program with where it was.
TEST_F(SequenceCheckerTest, ABrokenRuleFailsLoudlyAndAKeptOneIsSilent)
{
    struct Case {
        std::string name;
        std::function<void()> check;
        bool onMain;
        const char* dies;
    };
    auto owned = std::make_shared<SequenceChecker>();
    const std::vector<Case> cases{
        {"main only, on main", [] { VQ_DCHECK_ON_MAIN_THREAD(); }, true, nullptr},
        {"main only, elsewhere", [] { VQ_DCHECK_ON_MAIN_THREAD(); }, false, "thread rule broken: main thread only at .*SequenceCheckerTest"},
        {"never main, elsewhere", [] { VQ_DCHECK_NOT_ON_MAIN_THREAD(); }, false, nullptr},
        {"never main, on main", [] { VQ_DCHECK_NOT_ON_MAIN_THREAD(); }, true, "thread rule broken: never on the main thread"},
        {"own sequence, its owner", [owned] { VQ_DCHECK_CALLED_ON_VALID_SEQUENCE(*owned); }, true, nullptr},
        {"own sequence, another thread", [owned] { VQ_DCHECK_CALLED_ON_VALID_SEQUENCE(*owned); }, false,
            "thread rule broken: called on another thread than its own"},
    };
    // Binds the checker to this thread before any row runs, so the two ownership rows do not
    // depend on their place in the table.
    ASSERT_TRUE(owned->calledOnValidSequence());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&c] { c.onMain ? c.check() : onAnotherThread(c.check); };
        // A row without a message runs in this process and passes simply by returning.
        if (c.dies)
            EXPECT_DEATH(run(), c.dies);
        else
            run();
    }
}
#endif

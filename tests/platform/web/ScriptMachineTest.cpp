#include "platform/web/ScriptValues.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

using platform::web::takeText;

namespace {

// Watches a script machine end without holding it.
struct Watched {
    explicit Watched(JSCContext* watched) : machine(watched) { g_object_add_weak_pointer(G_OBJECT(machine), &alive); }
    ~Watched()
    {
        if (alive)
            g_object_remove_weak_pointer(G_OBJECT(machine), &alive);
    }
    JSCContext* machine;
    gpointer alive = machine;
};

}

// The machine of the last value taken outlives the engine's hold on it, so it does not end while
// the page rests; a value of a newer machine lets the older one go, so only one is ever kept.
TEST(ScriptMachine, TheMachineOfTheLastValueTakenIsKeptUntilAValueOfAnotherComes)
{
    JSCContext* first = jsc_context_new();
    Watched firstWatched(first);
    EXPECT_EQ(takeText(jsc_context_evaluate(first, "'Title ' + 1", -1), true), "Title 1");
    g_object_unref(first);
    ASSERT_NE(firstWatched.alive, nullptr) << "ended as the engine let it go";

    EXPECT_EQ(takeText(jsc_context_evaluate(first, "2 + 1", -1), false), "3");
    EXPECT_NE(firstWatched.alive, nullptr);

    JSCContext* second = jsc_context_new();
    Watched secondWatched(second);
    EXPECT_EQ(takeText(jsc_context_evaluate(second, "null", -1), false), "");
    EXPECT_EQ(firstWatched.alive, nullptr) << "an older machine is kept as well";
    g_object_unref(second);
    EXPECT_NE(secondWatched.alive, nullptr);
}

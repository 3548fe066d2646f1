/*
 * Shows that weakAction turns an object and one of its methods into a callback that does not keep
 * the object alive. Callbacks are made from shared and weak pointers, run while the object lives
 * and run again after it is gone. A second test checks which overload such a callback picks.
 */
#include "platform/foundation/WeakAction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct WeakActionScreen {
    virtual ~WeakActionScreen() = default;
};

struct WeakActionList : WeakActionScreen {
    void refresh() { calls.push_back("refresh"); }
    void select(int row) { calls.push_back("select " + std::to_string(row)); }
    std::vector<std::string> calls;
};

}

TEST(WeakAction, RunsTheMethodWhileTheObjectLivesAndNothingAfter)
{
    auto list = std::make_shared<WeakActionList>();
    std::shared_ptr<WeakActionScreen> asBase = list;
    // The pointer is to the base while the method belongs to the derived type, so weakAction has
    // to get from one to the other.
    std::function<void()> refresh = platform::weakAction(asBase, &WeakActionList::refresh);
    std::function<void(int)> select = platform::weakAction(std::weak_ptr<WeakActionScreen>(asBase), &WeakActionList::select);
    // The callback is handed a note that refresh has no parameter for, and the argument is
    // dropped.
    std::function<void(const std::string&)> refreshOnNote = platform::weakAction(list, &WeakActionList::refresh);

    refresh();
    select(3);
    refreshOnNote("a note the method does not take");
    EXPECT_EQ(list->calls, (std::vector<std::string>{"refresh", "select 3", "refresh"}));

    const std::weak_ptr<WeakActionList> gone = list;
    // Both pointers own the object, so both must be released before it can expire.
    asBase.reset();
    list.reset();
    ASSERT_TRUE(gone.expired()) << "the callbacks must not keep the screen alive";
    // No object is left to record these calls, so the test passes if they simply return.
    refresh();
    select(4);
    refreshOnNote("");
}

namespace {

// Offers an action with the sender and one with the sender and the event, as controls do.
struct TwoWaySender {
    // The returned number tells which overload was chosen. If the callback could convert to both
    // function types, the call in the test below would be ambiguous and would not compile.
    int add(std::function<void(TwoWaySender&, unsigned)>) { return 2; }
    int add(std::function<void(TwoWaySender&)>) { return 1; }
};

}

TEST(WeakAction, AMethodWithoutArgumentsTakesTheSenderOnlyAction)
{
    auto list = std::make_shared<WeakActionList>();
    TwoWaySender sender;
    EXPECT_EQ(sender.add(platform::weakAction(list, &WeakActionList::refresh)), 1);
}

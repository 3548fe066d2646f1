#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/support/MainLoopFixture.h"

#include <string>
#include <thread>
#include <vector>

using namespace platform;

class NotificationCenterTest : public vqtest::MainLoopTest {
protected:
    void TearDown() override
    {
        center.removeAllObservers();
        MainLoopTest::TearDown();
    }

    NotificationCenter& center = NotificationCenter::defaultCenter();
};

TEST_F(NotificationCenterTest, PostOnTheMainThreadDeliversAtOnceInOrderOfAdding)
{
    std::vector<std::string> seen;
    center.addObserverForName("KEY_RELOGIN", [&](const Notification& n) {
        seen.push_back("first:" + std::any_cast<std::string>(n.object) + ":" + n.userInfo["reason"].asText());
    });
    center.addObserverForName("other", [&](const Notification&) { seen.push_back("other"); });
    center.addObserverForName("KEY_RELOGIN", [&](const Notification& n) { seen.push_back("second:" + n.name); });

    center.post("KEY_RELOGIN", std::string("3"), Value(Value::Dictionary{{"reason", Value("expired")}}));

    EXPECT_EQ(seen, (std::vector<std::string>{"first:3:expired", "second:KEY_RELOGIN"}));
}

TEST_F(NotificationCenterTest, PostFromABackgroundThreadIsDeliveredOnTheMainQueue)
{
    bool onMain = false;
    int number = 0;
    center.addObserverForName("fromBackground", [&](const Notification& n) {
        onMain = RunLoop::main().isCurrentThread();
        number = std::any_cast<int>(n.object);
    });

    std::thread poster([this] { center.post("fromBackground", 2); });
    poster.join();
    EXPECT_EQ(number, 0);

    loop().pump();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(number, 2);
}

TEST_F(NotificationCenterTest, RemovedObserversAreNotCalledEvenMidDelivery)
{
    int calls = 0;
    NotificationCenter::Token second = 0;
    int owner = 0;
    center.addObserverForName("n", [&](const Notification&) {
        ++calls;
        center.removeObserver(second);
    });
    second = center.addObserverForName("n", [&](const Notification&) { calls += 100; });
    center.addObserverForName("n", [&](const Notification&) { calls += 10; }, &owner);
    center.addObserverForName("m", [&](const Notification&) { calls += 1000; }, &owner);

    center.post("n");
    EXPECT_EQ(calls, 11);

    center.removeObserversOfOwner(&owner, "n");
    center.post("n");
    center.post("m");
    EXPECT_EQ(calls, 1012);

    center.removeObserversOfOwner(&owner);
    center.post("m");
    EXPECT_EQ(calls, 1012);
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, AnEmptyNameObservesEverything)
{
    std::vector<std::string> names;
    center.addObserverForName("", [&](const Notification& n) { names.push_back(n.name); });
    center.post("a");
    center.post("b");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
}

#include "platform/devices/UserNotificationCenter.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::UserNotificationCenter;

class UserNotificationCenterTest : public vqtest::MainLoopTest {
protected:
    UserNotificationCenter center;

    static platform::UserNotification notice(const std::string& identifier, const std::string& category = "notice")
    {
        platform::UserNotification notification;
        notification.identifier = identifier;
        notification.categoryIdentifier = category;
        notification.title = "Open day";
        return notification;
    }
};

TEST_F(UserNotificationCenterTest, AuthorisationIsRecordedAndGrantedOnTheMainQueue)
{
    EXPECT_FALSE(center.requestedAuthorization());
    std::optional<bool> granted;
    center.requestAuthorization(UserNotificationCenter::Badge | UserNotificationCenter::Alert,
        [&granted](bool answer) { granted = answer; });
    EXPECT_FALSE(granted) << "answered later, on the main queue";
    loop().runUntilIdle();
    EXPECT_EQ(granted, std::optional<bool>(true));
    EXPECT_EQ(*center.requestedAuthorization(), UserNotificationCenter::Badge | UserNotificationCenter::Alert);
}

TEST_F(UserNotificationCenterTest, WillPresentDecidesTheOptions)
{
    std::optional<UserNotificationCenter::Options> shown;
    center.present(notice("n1"), [&shown](UserNotificationCenter::Options options) { shown = options; });
    EXPECT_EQ(shown, std::optional<UserNotificationCenter::Options>(0u)) << "no handler: not shown";

    std::string seen;
    center.setWillPresentHandler([&seen](const platform::UserNotification& notification, auto completion) {
        seen = notification.identifier;
        completion(UserNotificationCenter::Alert | UserNotificationCenter::Sound);
    });
    center.present(notice("n2"), [&shown](UserNotificationCenter::Options options) { shown = options; });
    EXPECT_EQ(seen, "n2");
    EXPECT_EQ(*shown, UserNotificationCenter::Alert | UserNotificationCenter::Sound);
}

TEST_F(UserNotificationCenterTest, DidReceiveGetsOnlyActionsTheCategoryOffers)
{
    center.setNotificationCategories({{"notice", {{"reply", "Reply", true, false}, {"delete", "Delete", false, true}}}});
    std::vector<std::string> received;
    center.setDidReceiveHandler([&received](const platform::UserNotification&, const std::string& action, auto completion) {
        received.push_back(action);
        completion();
    });
    struct Case {
        std::string category;
        std::string action;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"notice", "reply", true},
        {"notice", UserNotificationCenter::kDefaultActionIdentifier, true},
        {"notice", UserNotificationCenter::kDismissActionIdentifier, true},
        {"notice", "forward", false},
        {"unknown", "reply", false},
        {"", "delete", false},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        bool done = false;
        EXPECT_EQ(center.respond(notice("n", c.category), c.action, [&done] { done = true; }), c.accepted) << c.action;
        EXPECT_EQ(done, c.accepted);
        if (c.accepted)
            expected.push_back(c.action);
    }
    EXPECT_EQ(received, expected);
    ASSERT_NE(center.category("notice"), nullptr);
    EXPECT_TRUE(center.category("notice")->actions[0].foreground);
}

TEST_F(UserNotificationCenterTest, LocalNotificationsAreReplacedAndCancelled)
{
    center.addLocalNotification(notice("a"));
    center.addLocalNotification(notice("b"));
    auto replacement = notice("a");
    replacement.title = "Changed";
    center.addLocalNotification(replacement);
    ASSERT_EQ(center.pendingLocalNotifications().size(), 2u);
    EXPECT_EQ(center.pendingLocalNotifications()[0].title, "Changed");
    center.removePendingLocalNotifications({"a", "missing"});
    ASSERT_EQ(center.pendingLocalNotifications().size(), 1u);
    EXPECT_EQ(center.pendingLocalNotifications()[0].identifier, "b");
    center.removeAllPendingLocalNotifications();
    EXPECT_TRUE(center.pendingLocalNotifications().empty());
}

TEST_F(UserNotificationCenterTest, IconBadgeNeverNegative)
{
    center.setApplicationIconBadgeNumber(4);
    EXPECT_EQ(center.applicationIconBadgeNumber(), 4);
    center.setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(center.applicationIconBadgeNumber(), 0);
}

}

/*
 * Exercises a notification centre by playing the system's part: the tests present notifications,
 * answer them and click them, and watch which handler is called and which completion runs.
 * Permission is answered through the main loop, while presenting and responding complete before
 * the call returns. The last test ties the centre to the shared application object, whose state
 * decides whether a remote notification goes to the handler in front or to the desktop's service.
 * That object outlives a test, so it is reset before each case and at the end.
 */
#include "platform/devices/UserNotificationCenter.h"
#include "platform/ui/Application.h"
#include "tests/support/MainLoopFixture.h"

#include <gtest/gtest.h>

namespace {

using platform::UserNotificationCenter;
using platform::ui::Application;

// The desktop's notification service, recorded: what it was asked to show and each one's click.
class RecordingService : public platform::NotificationService {
public:
    // Records the notification and its click even when it refuses, so a test can see that a
    // refused one was offered. Nothing runs the click until a test calls it.
    bool show(const platform::UserNotification& notification, std::function<void()> activated) override
    {
        shown.push_back(notification);
        clicks.push_back(std::move(activated));
        return accepts;
    }

    std::vector<platform::UserNotification> shown;
    std::vector<std::function<void()>> clicks;
    bool accepts = true;
};

class UserNotificationCenterTest : public vqtest::MainLoopTest {
protected:
    // The test framework builds a new fixture for each test, so categories, handlers and pending
    // notifications do not carry over.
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
    // An optional keeps "not answered yet" apart from "answered no".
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
    // Starts out empty, so the zero expected below proves that the completion ran and passed no
    // options.
    std::optional<UserNotificationCenter::Options> shown;
    center.present(notice("n1"), [&shown](UserNotificationCenter::Options options) { shown = options; });
    EXPECT_EQ(shown, std::optional<UserNotificationCenter::Options>(0u)) << "no handler: not shown";

    std::string seen;
    // The handler answers through the completion, and the options it passes there are what the
    // presenter receives.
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
    // The third value of an action is its foreground flag, read back at the end of this test. The
    // category offers just "reply" and "delete".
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
    // The default and dismiss actions are accepted although the category does not list them.
    // "forward" fails because this category lacks it, "reply" and "delete" because their category
    // is unknown or empty.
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
        // A refused response does not run its completion, so a caller has to look at the return
        // value and not wait for it.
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
    // The identifier is the key: the new "a" takes the old one's place at the front, so the count
    // stays 2 and the order is kept.
    center.addLocalNotification(replacement);
    ASSERT_EQ(center.pendingLocalNotifications().size(), 2u);
    EXPECT_EQ(center.pendingLocalNotifications()[0].title, "Changed");
    // An identifier that is not pending is passed over and does not keep the others from being
    // removed.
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


TEST_F(UserNotificationCenterTest, RemoteNotificationsGoInFrontOrToTheServiceByTheApplicationsState)
{
    // Where nothing can show it outside, the application has it in front: it is never lost.
    enum class Expect { InFront, Shown, RefusedThenInFront };
    struct Case {
        const char* name;
        bool service;
        bool accepts;
        // A pointer to the member function that puts the application into the state under test.
        void (Application::*step)();
        Expect expect;
    };
    const Case cases[] = {
        {"no service, active", false, true, &Application::becomeActive, Expect::InFront},
        {"no service, inactive", false, true, &Application::resignActive, Expect::InFront},
        {"no service, in the background", false, true, &Application::enterBackground, Expect::InFront},
        {"active", true, true, &Application::becomeActive, Expect::InFront},
        {"inactive", true, true, &Application::resignActive, Expect::Shown},
        {"in the background", true, true, &Application::enterBackground, Expect::Shown},
        {"refused by the service", true, false, &Application::resignActive, Expect::RefusedThenInFront},
    };
    auto& app = Application::sharedApplication();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A centre of its own for each case, so no service or handler is left from the case
        // before.
        UserNotificationCenter fresh;
        app.reset();
        (app.*c.step)();
        // Set after the reset and the change of state, so that each case starts from a badge of 2.
        app.setApplicationIconBadgeNumber(2);
        auto service = std::make_shared<RecordingService>();
        service->accepts = c.accepts;
        int raised = 0;
        // Without a service the recorder stays unconnected, and its empty list shows that nothing
        // was offered.
        if (c.service)
            fresh.setNotificationService(service, [&raised] { ++raised; });
        std::vector<std::string> inFront, responses;
        fresh.setWillPresentHandler([&inFront](const platform::UserNotification& n, auto done) {
            inFront.push_back(n.identifier);
            done(0);
        });
        fresh.setDidReceiveHandler([&responses, &raised](const platform::UserNotification& n, const std::string& action, auto done) {
            // Raising the window has to come before the response, so the count is already 1 when
            // this handler runs.
            EXPECT_EQ(raised, 1) << "the window comes back before the response";
            responses.push_back(n.identifier + " " + action);
            done();
        });
        auto notification = notice("m1", "");
        notification.userInfo = platform::Json{{"payload", {{"service_type", "7"}}}};

        fresh.deliverRemoteNotification(notification);
        EXPECT_EQ(inFront, (c.expect == Expect::Shown ? std::vector<std::string>{} : std::vector<std::string>{"m1"}));
        // A refusing service was still asked, so it counts as offered even though the notification
        // ends up in front.
        const bool offered = c.expect != Expect::InFront;
        ASSERT_EQ(service->shown.size(), offered ? 1u : 0u);
        // Only a notification the service took adds to the badge, 2 to 3; one handled in front
        // leaves it at 2.
        EXPECT_EQ(app.applicationIconBadgeNumber(), c.expect == Expect::Shown ? 3 : 2);
        EXPECT_TRUE(responses.empty()) << "nothing is answered before a click";
        if (c.expect != Expect::Shown)
            continue;
        EXPECT_EQ(service->shown[0].userInfo, notification.userInfo);
        // Plays the click on the desktop: it raises the window once and then answers with the
        // default action.
        service->clicks[0]();
        EXPECT_EQ(raised, 1);
        EXPECT_EQ(responses, std::vector<std::string>{"m1 default"});
    }
    // Leaves the shared application without this test's state and badge for the tests that follow.
    app.reset();
}

}

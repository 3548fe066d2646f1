/*
 * Exercises the two roads by which the app delegate takes in a push: the push client's callback
 * and the system's remote notification. Either road stores the message and posts a refresh. The
 * client road also applies account messages at once, while the system road raises the bus screen
 * and leaves account messages stored. A push delivered through the transport can take both roads,
 * the second either straight away or when its desktop notification is clicked. The fixtures share
 * a signed-in parent, a fake transport and counters fed by notification observers, and the loop
 * has to run before deferred work can be checked.
 */
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/push/PushControllerManager.h"
#include "core/push/SafetyBusScreenFields.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/UserNotification.h"
#include "shell/AppDelegate.h"
#include "shell/LoginScreenFields.h"
#include "shell/MainNavigationViewController.h"
#include "shell/PlaceholderViewController.h"
#include "shell/TabBarViewController.h"
#include "shell/TransferViewController.h"
#include "tests/support/AppShellFixture.h"

#include <gtest/gtest.h>

using namespace platform;
using vq::AppDelegate;
using vq::DBBusinessUtil;

namespace {

// Fixture for calling the delegate directly or through the fake transport. The push client is not
// started here: tests that need it call configGeTui() themselves.
class PushIntake : public vqtest::AppShellTest {
protected:
    void SetUp() override
    {
        AppShellTest::SetUp();
        vq::OutsideServices::shared().setPushTransport(transport);
        vqtest::signInOneChildParent();
        vq::saveUserDefault(Value("10"), vq::kUserDefaultBundleVersion);
        // Both observers are registered with this as their owner, the key by which TearDown
        // removes them together.
        NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationForegroundRefreshUI,
            [this](const Notification&) { ++refreshes; }, this);
        NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationSafebusNotice,
            [this](const Notification&) { ++busNotices; }, this);
    }

    void TearDown() override
    {
        // The observers capture this, so they are removed before the base tears down and the
        // counters go away.
        NotificationCenter::defaultCenter().removeObserversOfOwner(this);
        AppShellTest::TearDown();
    }

    // Counts the stored rows of one service type; without an operate type, rows of the service are
    // counted whatever theirs is.
    std::size_t stored(const std::string& service, std::optional<std::string> operate = std::nullopt)
    {
        return DBBusinessUtil::getGeTuiInfoByServiceType(service, operate).size();
    }

    // Gives the window a settled root, which tests need when they look for a presented screen or
    // for a change of root.
    void showTabShell()
    {
        window->setRootViewController(vq::TabBarViewController::make());
        loop().runUntilIdle();
    }

    std::shared_ptr<FakePushTransport> transport = std::make_shared<FakePushTransport>();
    std::shared_ptr<AppDelegate> delegate = AppDelegate::make();
    int refreshes = 0;
    int busNotices = 0;
};

// The payload has no item_id, so the row takes the message id passed beside it, "msg-9". The
// refresh is posted within the call, without a turn of the loop.
TEST_F(PushIntake, ClientRoadStoresUnderTheMessageIdAndRefreshes)
{
    delegate->geTuiSdkDidReceivePayloadData(R"({"service_type":"1","operate_type":"1","summary_content":"新动态"})", "task",
        "msg-9", false, "app");
    const auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().itemId, "msg-9");
    EXPECT_EQ(refreshes, 1);
}

TEST_F(PushIntake, ClientRoadJunkStoresNothingButStillRefreshes)
{
    // Covers text that does not parse as well as valid JSON that is an array or a string instead
    // of an object. Four calls give four refreshes and no rows.
    for (const char* junk : {"not json", "[1,2]", "\"text\"", ""})
        delegate->geTuiSdkDidReceivePayloadData(junk, "", "m", false, "");
    EXPECT_EQ(stored("1") + stored("6") + stored("7"), 0u);
    EXPECT_EQ(refreshes, 4);
}

// One account message and what must follow from it; name becomes the suffix of the test's name.
struct AccountCase {
    const char* name;
    const char* payload;
    std::optional<std::string> status;  // the child's after; nullopt: unchanged "1"
    // True when the message must replace the tab shell with the login screen.
    bool relogin;
};

class AccountMessages : public PushIntake, public ::testing::WithParamInterface<AccountCase> {};

// Sends one service 6 message down the client road and checks at once, with no turn of the loop:
// both the status and the root screen have to change inside the call.
TEST_P(AccountMessages, AppliesServiceSix)
{
    const auto& c = GetParam();
    // With the tab shell as root, a forced login shows up as a different root name.
    showTabShell();
    delegate->geTuiSdkDidReceivePayloadData(c.payload, "", "m1", false, "");
    const auto child = vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    ASSERT_TRUE(child);
    // A row without a status expects the child to keep the "1" it had before the message.
    EXPECT_EQ(child->status, c.status.value_or("1"));
    EXPECT_EQ(rootName(), c.relogin ? "LoginViewController" : "TabBarViewController");
    if (c.relogin) {
        // The new class name is the message's summary_content. The login screen reads it from the
        // store, so storing has to come before the change of root.
        auto login = std::dynamic_pointer_cast<vq::LoginScreenFields>(window->rootViewController());
        ASSERT_TRUE(login);
        EXPECT_EQ(login->loginType(), 5);
        EXPECT_EQ(login->classNewName(), "大二班") << "the message was stored before the re-login read it";
    }
    EXPECT_EQ(refreshes, 1);
}

// The class change appears with its types as strings and as numbers, and both must act alike.
// Operate type 2 stands for a message that is stored but changes neither status nor screen.
INSTANTIATE_TEST_SUITE_P(Operates, AccountMessages,
    ::testing::Values(AccountCase{"ClassChange", R"({"service_type":"6","operate_type":"1","summary_content":"大二班"})", std::nullopt, true},
        AccountCase{"ClassChangeAsNumber", R"({"service_type":6,"operate_type":1,"summary_content":"大二班"})", std::nullopt, true},
        AccountCase{"Suspended", R"({"service_type":"6","operate_type":"3"})", "2", false},
        AccountCase{"Resumed", R"({"service_type":"6","operate_type":"4"})", "1", false},
        AccountCase{"OtherOperate", R"({"service_type":"6","operate_type":"2"})", std::nullopt, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// init() loads the parent's information again, so a status changed just in memory would be lost
// here and "2" would not come back.
TEST_F(PushIntake, SuspensionIsWrittenIntoTheStoredRecord)
{
    delegate->geTuiSdkDidReceivePayloadData(R"({"service_type":"6","operate_type":"3"})", "", "m", false, "");
    vq::ParentInfoCenter::init();
    EXPECT_EQ(vq::ParentInfoCenter::sharedParentInfoCenter().currentChildInfo()->status, "2");
}

// Called directly, the client road neither opens the bus screen nor sets the push flag; both
// belong to the system road.
TEST_F(PushIntake, ClientRoadBusMessageIsOnlyStored)
{
    showTabShell();
    delegate->geTuiSdkDidReceivePayloadData(R"({"service_type":"7","operate_type":"1"})", "", "m", false, "");
    EXPECT_EQ(stored("7"), 1u);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_FALSE(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultPush));
}

// Goes the whole way from transport to push client to delegate, instead of calling the delegate's
// callback directly.
TEST_F(PushIntake, PayloadsFromThePushServiceTakeTheClientRoad)
{
    vq::RequestEnvironment::updateConfig(
        Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
    auto push = vq::OutsideServices::shared().pushClient();
    delegate->configGeTui();
    vq::RequestEnvironment::reset();
    EXPECT_TRUE(push->isStarted());
    EXPECT_EQ(push->alias(), "c1") << "bound at registration";
    ASSERT_TRUE(transport->deliver(R"({"service_type":"4","operate_type":"1"})"));
    // deliver() only queues the payload; the hand-over happens on a turn of the loop, so the test
    // waits for the refresh before it reads the store.
    ASSERT_TRUE(loop().runUntil([&] { return refreshes == 1; }));
    EXPECT_EQ(stored("4", std::string("1")), 1u);
}

// The bus screen must go over the topmost screen. Front already covers the tab shell, so the new
// screen is looked for above Front and not above the root.
TEST_F(PushIntake, SystemRoadRaisesTheBusScreenOverTheFrontScreen)
{
    showTabShell();
    auto front = vq::PlaceholderViewController::make("Front");
    ASSERT_TRUE(window->rootViewController()->present(front, false));
    loop().runUntilIdle();
    delegate->receiveRemoteNotification(Json{{"payload", {{"service_type", "7"}, {"operate_type", "1"}}}}, false);
    loop().runUntilIdle();

    // The bus screen comes inside a navigation controller of its own, so it is reached as that
    // controller's top screen.
    auto nav = std::dynamic_pointer_cast<vq::MainNavigationViewController>(front->presentedViewController());
    ASSERT_TRUE(nav);
    auto bus = std::dynamic_pointer_cast<vq::SafetyBusScreenFields>(nav->topViewController());
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->ispush(), "yes");
    // The message is stored on the way in and removed when the screen shows it, so zero rows here
    // is the end of both steps.
    EXPECT_EQ(stored("7"), 0u) << "cleared once shown";
    EXPECT_EQ(busNotices, 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultPush), "yes");
    // The delegate holds on to the message that opened the screen, and it can still be read after
    // its row has been cleared.
    ASSERT_TRUE(delegate->safeBusJumpDic());
    EXPECT_EQ(delegate->safeBusJumpDic()->at("service_type"), "7");
}

// The saved "safeBus" value marks the bus screen as already showing. No second screen is opened,
// no notice is posted and the row is kept, though the push flag is still set.
TEST_F(PushIntake, SystemRoadKeepsBusMessagesWhileTheBusScreenShows)
{
    showTabShell();
    vq::saveUserDefault(Value("safeBus"), vq::kUserDefaultSafeBus);
    // Here the payload is JSON text, where the test above passes an object; the system road takes
    // either form.
    delegate->receiveRemoteNotification(Json{{"payload", R"({"service_type":"7","operate_type":"2"})"}}, false);
    loop().runUntilIdle();
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_EQ(stored("7"), 1u);
    EXPECT_EQ(busNotices, 0);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultPush), "yes");
}

// While the transfer screen is the root there is no place to raise the bus screen, so the message
// stays stored and no notice goes out.
TEST_F(PushIntake, SystemRoadDuringStartUpKeepsTheMessagesForLater)
{
    window->setRootViewController(vq::TransferViewController::make());
    delegate->receiveRemoteNotification(Json{{"payload", {{"service_type", "7"}, {"operate_type", "1"}}}}, false);
    loop().runUntilIdle();
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    EXPECT_EQ(stored("7"), 1u);
    EXPECT_EQ(busNotices, 0);
}

// The same service 6, operate 1 message that forces a new login on the client road leaves the root
// alone here. With no item id, the row is filed under its operated_at.
TEST_F(PushIntake, SystemRoadStoresAccountMessagesWithoutApplyingThem)
{
    showTabShell();
    delegate->receiveRemoteNotification(Json{{"payload", {{"service_type", "6"}, {"operate_type", "1"}, {"operated_at", "1700000000000"}}}}, false);
    EXPECT_EQ(rootName(), "TabBarViewController");
    const auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("6", std::string("1"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().itemId, "1700000000000") << "no item id: its operated_at";
}

// Three inputs are dropped before any refresh: one without a payload key, one whose second
// argument is true, and one that is not an object.
TEST_F(PushIntake, SystemRoadIgnoresWhatItCannotTake)
{
    delegate->receiveRemoteNotification(Json{{"aps", {{"alert", "x"}}}}, false);
    delegate->receiveRemoteNotification(Json{{"payload", {{"service_type", "1"}}}}, true);
    delegate->receiveRemoteNotification(Json::array(), false);
    // Checked before the last call, so that the single refresh counted below can come from the
    // unparsable payload alone.
    EXPECT_EQ(refreshes, 0);
    delegate->receiveRemoteNotification(Json{{"payload", "not json"}}, false);
    EXPECT_EQ(stored("1"), 0u);
    EXPECT_EQ(refreshes, 1) << "a payload that is no message still refreshes";
}

// The delegate learns of the launch by observing the notification, so it has to register before
// the post. The second post carries no options and must leave the count at 1.
TEST_F(PushIntake, LaunchOptionsWithANotificationAreTakenIn)
{
    delegate->registerAPPCycleNotification();
    // Launch options arrive as nested Value dictionaries, not as Json, and must end up as the same
    // kind of row.
    Value::Dictionary payload{{"service_type", Value("3")}, {"operate_type", Value("2")}};
    Value::Dictionary remote{{"payload", Value(payload)}};
    Value::Dictionary options{{AppDelegate::kLaunchOptionsRemoteNotificationKey, Value(remote)}};
    NotificationCenter::defaultCenter().post(ui::Application::kDidFinishLaunching, {}, Value(options));
    EXPECT_EQ(stored("3", std::string("2")), 1u);
    NotificationCenter::defaultCenter().post(ui::Application::kDidFinishLaunching);
    EXPECT_EQ(stored("3", std::string("2")), 1u);
}

// Starts the badge at 2 and expects one step for each notification, 3 and then 4, whether it
// arrives through didReceiveRemoteNotification or willPresentNotification. The item ids differ, so
// two rows are stored.
TEST_F(PushIntake, EachRemoteNotificationRaisesTheBadge)
{
    auto& app = ui::Application::sharedApplication();
    app.setApplicationIconBadgeNumber(2);
    std::optional<AppDelegate::FetchResult> result;
    delegate->didReceiveRemoteNotification(Json{{"payload", {{"service_type", "5"}, {"item_id", "a"}}}},
        [&](AppDelegate::FetchResult r) { result = r; });
    EXPECT_EQ(result, AppDelegate::FetchResult::NewData);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    unsigned options = 0;
    delegate->willPresentNotification(UserNotification{"n", "", "t", "b", Json{{"payload", {{"service_type", "5"}, {"item_id", "b"}}}}, 0},
        true, [&](unsigned o) { options = o; });
    EXPECT_EQ(app.applicationIconBadgeNumber(), 4);
    // The push client's own badge count has to keep in step with the application's.
    EXPECT_EQ(vq::OutsideServices::shared().pushClient()->badge(), 4);
    EXPECT_EQ(options, UserNotificationCenter::Badge | UserNotificationCenter::Sound | UserNotificationCenter::Alert);
    EXPECT_EQ(stored("5"), 2u);
}

// Each byte becomes two lower-case hex digits with the leading zero kept: 0xab, 0x01 gives "ab01".
// A failed registration clears the token held until then.
TEST_F(PushIntake, DeviceTokenAndRegistrationFailure)
{
    auto push = vq::OutsideServices::shared().pushClient();
    delegate->didRegisterForRemoteNotificationsWithDeviceToken({0xab, 0x01});
    EXPECT_EQ(push->deviceToken(), "ab01");
    delegate->didFailToRegisterForRemoteNotificationsWithError("denied");
    EXPECT_EQ(push->deviceToken(), "");
}

// The desktop's notification service, recorded: what it was asked to show and each one's click.
class RecordingService : public NotificationService {
public:
    // Keeps the click instead of running it, so a test chooses when the click happens and can run
    // it more than once. Returning true reports the notification as shown.
    bool show(const UserNotification& notification, std::function<void()> activated) override
    {
        shown.push_back(notification);
        clicks.push_back(std::move(activated));
        return true;
    }

    // Filled together with clicks, so the same index in both lists belongs to the same
    // notification.
    std::vector<UserNotification> shown;
    std::vector<std::function<void()>> clicks;
};

// One state of the desktop, given by service and active, with the outcome expected from a single
// push.
struct DesktopCase {
    const char* name;
    bool service;
    bool active;
    bool shown;           // a desktop notification
    bool busAtOnce;       // the bus screen before any click
    // The badge after one push, which is 1 whether or not a desktop notification appears.
    long badge;
};

// Runs each push test over the combinations of notification service and window state.
class DesktopPushes : public PushIntake, public ::testing::WithParamInterface<DesktopCase> {
protected:
    // Gives null when nothing is presented or when the top screen is another one, because a
    // pointer cast of null is null. Callers can therefore use it to check that the screen is
    // absent.
    std::shared_ptr<vq::SafetyBusScreenFields> busScreen()
    {
        auto nav = std::dynamic_pointer_cast<vq::MainNavigationViewController>(window->rootViewController()->presentedViewController());
        return nav ? std::dynamic_pointer_cast<vq::SafetyBusScreenFields>(nav->topViewController()) : nullptr;
    }


    // The client as a desktop session starts it: the notification centre, the service when there
    // is one, the push client, and the window active or not.
    void startPushes(const DesktopCase& c)
    {
        showTabShell();
        delegate->registerRemoteNotification();
        // Without a service the centre is left as it is. The callback given here runs when a
        // notification is clicked, and raised counts those runs.
        if (c.service)
            UserNotificationCenter::current().setNotificationService(service, [this] { ++raised; });
        vq::RequestEnvironment::updateConfig(
            Json{{"thirdparty_configs", {{"GeTui", {{"appID", "a"}, {"appKey", "k"}, {"appSecret", "s"}}}}}});
        delegate->configGeTui();
        vq::RequestEnvironment::reset();
        auto& app = ui::Application::sharedApplication();
        if (c.active)
            app.becomeActive();
        else
            app.resignActive();
        // Work left from start-up is drained before the counter is cleared, so a later refresh can
        // be put down to the push under test.
        loop().runUntilIdle();
        refreshes = 0;
    }

    std::shared_ptr<RecordingService> service = std::make_shared<RecordingService>();
    int raised = 0;
};

// Follows one bus push to its end in each state: either the screen opens at once, or a
// notification appears and the screen waits for its click.
TEST_P(DesktopPushes, BusPushFromThePushService)
{
    const auto& c = GetParam();
    startPushes(c);
    auto& app = ui::Application::sharedApplication();

    ASSERT_TRUE(transport->deliver(R"({"service_type":"7","operate_type":"1","item_id":"bus-1","summary_content":"王小明已下车"})"));
    // The first refresh shows that the message has been taken in; the loop then runs until idle so
    // that a screen or notification that follows is there to be checked.
    ASSERT_TRUE(loop().runUntil([&] { return refreshes >= 1; }));
    loop().runUntilIdle();
    EXPECT_EQ(busScreen() != nullptr, c.busAtOnce);
    EXPECT_EQ(app.applicationIconBadgeNumber(), c.badge);
    ASSERT_EQ(service->shown.size(), c.shown ? 1u : 0u);
    // With no notification there is nothing to click, so the test ends after checking the store.
    if (!c.shown) {
        EXPECT_EQ(stored("7"), c.busAtOnce ? 0u : 1u) << "the client road stored it; a raised screen clears it";
        return;
    }
    const auto& shown = service->shown.front();
    EXPECT_EQ(shown.title, "Vaxiqo");
    EXPECT_EQ(shown.body, "王小明已下车");
    // The message sits under "payload", the shape the system road expects, so a click can hand
    // this userInfo on as it is.
    EXPECT_EQ(shown.userInfo.at("payload").at("item_id"), "bus-1");
    EXPECT_EQ(stored("7"), 1u) << "the client road stored it";

    // The window has shown no bus screen until now; running the kept callback plays the part of
    // the parent's click.
    service->clicks.front()();
    loop().runUntilIdle();
    EXPECT_EQ(raised, 1);
    auto bus = busScreen();
    ASSERT_TRUE(bus) << "the click is the notification's response";
    EXPECT_EQ(bus->ispush(), "yes");
    EXPECT_EQ(busNotices, 1);
}

// One push, one stored message, whichever roads it takes: a message without an item id is
// stored under the push client's id by both, and the click on its notification, after the
// screen that shows it has cleared it, does not bring it back.
TEST_P(DesktopPushes, AMessageWithoutAnItemIdIsStoredOnce)
{
    const auto& c = GetParam();
    startPushes(c);
    ASSERT_TRUE(transport->deliver(R"({"service_type":"4","operate_type":"1","summary_content":"王老师赞了你的动态"})"));
    ASSERT_TRUE(loop().runUntil([&] { return refreshes >= 1; }));
    loop().runUntilIdle();
    // In the states without a desktop notification the message has taken both roads by now, and
    // still there is one row.
    EXPECT_EQ(stored("4", std::string("1")), 1u);
    ASSERT_EQ(service->shown.size(), c.shown ? 1u : 0u);
    if (!c.shown)
        return;
    service->clicks.front()();
    loop().runUntilIdle();
    EXPECT_EQ(stored("4", std::string("1")), 1u) << "the click stores nothing more";
    // Clearing removes the row but not the memory that this id was taken in. That memory is what
    // stops the second click from storing the message again.
    DBBusinessUtil::clearGeTuiInfoByServiceType("4", std::string("1"));
    service->clicks.front()();
    loop().runUntilIdle();
    EXPECT_EQ(stored("4", std::string("1")), 0u) << "read and cleared: a later click does not bring it back";
}

// Without a notification service the message goes in front, as when the window is active: the
// bus screen opens at once, whatever the window's state.
INSTANTIATE_TEST_SUITE_P(WindowStates, DesktopPushes,
    ::testing::Values(DesktopCase{"NoServiceActive", false, true, false, true, 1},
        DesktopCase{"NoServiceInactive", false, false, false, true, 1},
        DesktopCase{"ServiceActive", true, true, false, true, 1},
        DesktopCase{"ServiceInactive", true, false, true, false, 1}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Of the messages tried, just service 7 with operate type 2 is acted on; operate type 3, another
// service and a value that is not an object are refused. The accepted one gives its service type
// as a number, which counts the same as "7".
TEST_F(PushIntake, PushControllerManagerOpensBusScreensOnly)
{
    showTabShell();
    EXPECT_FALSE(vq::PushControllerManager::doActionForTarget(Json{{"service_type", "1"}, {"operate_type", "1"}}));
    EXPECT_FALSE(vq::PushControllerManager::doActionForTarget(Json{{"service_type", "7"}, {"operate_type", "3"}}));
    EXPECT_FALSE(vq::PushControllerManager::doActionForTarget(Json("junk")));
    EXPECT_TRUE(vq::PushControllerManager::doActionForTarget(Json{{"service_type", 7}, {"operate_type", "2"}}));
    loop().runUntilIdle();
    // Here the bus screen is pushed onto the selected tab's navigation stack, unlike the system
    // road, which presents it over the front screen.
    auto tabs = std::dynamic_pointer_cast<vq::TabBarViewController>(window->rootViewController());
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(tabs->selectedViewController());
    ASSERT_TRUE(nav);
    EXPECT_EQ(nav->topViewController()->className(), vq::kStoryboardSafetyBus.name());
}

}

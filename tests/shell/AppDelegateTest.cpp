/*
 * Launches the app shell against a local test server and checks what its delegate does from start
 * to terminate. The Launch fixture records log lines and puts in a fake push transport; signIn()
 * stores a session beforehand, and launch() runs until the interim root has been replaced. From
 * there the tests send life-cycle events, pushes, network changes or links, and read the root
 * screen, the request log and the shared services. Other suites check remote registration on
 * several system versions, links and service switches without a launch. Much of this state is
 * process-wide, so it is put back afterwards.
 */
#include "app/LayerHooks.h"
#include "core/Keys.h"
#include "core/config/ClientSettings.h"
#include "core/net/NetWorkManagerReachability.h"
#include "core/push/DBBusinessUtil.h"
#include "core/push/SafetyBusScreenFields.h"
#include "core/session/ReloginNotice.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "server/StandInServer.h"
#include "shell/AppDelegate.h"
#include "shell/GuideViewController.h"
#include "shell/LoginScreenFields.h"
#include "tests/support/AppShellFixture.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace platform;
using vq::AppDelegate;

namespace {

// Finds the first line that begins with the text; rfind with position 0 tests the start only. With
// no match the result is lines.size(), so callers check "was logged" as index < size.
std::size_t indexOf(const std::vector<std::string>& lines, const std::string& start)
{
    const auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    return static_cast<std::size_t>(found - lines.begin());
}

// signIn() is optional and must come before launch(), since the root is chosen during the launch.
// Without it the tests see the guide, with it the tab bar.
class Launch : public vqtest::AppServerTest {
protected:
    // The base class runs first. The fake transport is set before a launch so that the push client
    // starts on it, and resumes() and deliver() then concern the app under test.
    void SetUp() override
    {
        AppServerTest::SetUp();
        Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        vq::OutsideServices::shared().setPushTransport(transport);
    }

    // The sink captures this fixture, so it goes first, then the delegate. The reachability
    // monitor and the overlay hook are shared by the process and would carry a forced status or a
    // hook into the next test.
    void TearDown() override
    {
        Log::setSink(nullptr);
        delegate.reset();
        auto& monitor = Reachability::shared();
        monitor.stopMonitoring();
        monitor.setStatusOverride(std::nullopt);
        monitor.setServerHost({});
        vq::setErrorOverlayHook(nullptr);
        AppServerTest::TearDown();
    }

    // A parent the server knows, with one child, whose last login was yesterday.
    void signIn()
    {
        // The token and the ids on the server match what is saved on the client below: parent
        // 10001 with child 20001. Change one side and the other must follow.
        stub().accessTokens().add("token-1", vqtest::peopleOf("10001", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}}})));
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        session.saveUserIdentifie(Json{{"access_token", "token-1"}, {"current_user_id", "10001"}});
        vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
        session.updateUserInfo(Json{{"parent_id", "10001"}, {"parent_display_name", "王芳"},
            {"students", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"status", "1"}}})}});
        KeyedArchive::archiveRootObject(Value(Date::now().addingTimeInterval(-86400)), Sandbox::caches() / vq::kLoginSuccessTimeArchive);
        // The same value a first launch stores for itself. With it and the session in place,
        // launch() ends on the tab bar and not on the guide.
        vq::saveUserDefault(Value("10"), vq::kUserDefaultBundleVersion);
    }

    // The hooks go in before the delegate exists, and the delegate is set before finishLaunching()
    // so that it takes part in the start. The first assert pins the interim root; the loop then
    // runs until another controller takes its place.
    void launch()
    {
        vq::installLayerHooks();
        delegate = AppDelegate::make();
        auto& app = ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.finishLaunching();
        ASSERT_EQ(rootName(), "TransferViewController");
        ASSERT_TRUE(loop().runUntil([this] { return rootName() != "TransferViewController"; }));
    }

    std::string rootName() const { return vqtest::ShellState::rootName(delegate ? delegate->window() : nullptr); }

    std::vector<std::string> paths()
    {
        std::vector<std::string> found;
        for (const auto& entry : stub().requestLog().entries())
            found.push_back(entry.path);
        return found;
    }

    std::shared_ptr<FakePushTransport> transport = std::make_shared<FakePushTransport>();
    std::shared_ptr<AppDelegate> delegate;
    std::vector<std::string> logLines;
};

TEST_F(Launch, ConfigurationThenServicesThenDevicesThenRoot)
{
    signIn();
    launch();
    EXPECT_EQ(rootName(), "TabBarViewController");

    const auto order = paths();
    const auto config = std::find(order.begin(), order.end(), "/vq/common/config_info");
    const auto devices = std::find(order.begin(), order.end(), "/vq/common/device");
    ASSERT_NE(config, order.end());
    ASSERT_NE(devices, order.end());
    // Both iterators mark the first occurrence, so this says that the configuration was asked for
    // before the devices.
    EXPECT_LT(config, devices);

    // Services in order: version check, page analytics, issue reporter, push, link analytics.
    const auto umeng = indexOf(logLines, "友盟");
    const auto bugtags = indexOf(logLines, "Bugtags");
    const auto getui = indexOf(logLines, "个推");
    // Each comparison leans on indexOf() returning the size for a missing line. If one of the
    // first two lines were missing, its comparison would fail, and the last one catches a missing
    // third. Three checks thus prove both order and presence.
    EXPECT_LT(umeng, bugtags);
    EXPECT_LT(bugtags, getui);
    EXPECT_LT(getui, logLines.size());
    auto& services = vq::OutsideServices::shared();
    EXPECT_TRUE(services.pageAnalytics().isStarted());
    EXPECT_TRUE(services.issueReporter().isStarted());
    EXPECT_EQ(services.issueReporter().invocationMode(), IssueReporter::InvocationMode::None);
    EXPECT_TRUE(services.issueReporter().isNetworkTracking());
    EXPECT_TRUE(services.linkAnalytics().isStarted());
    EXPECT_TRUE(services.pushClient()->isStarted());
    EXPECT_TRUE(services.pushClient()->isBackgroundMode());
    EXPECT_EQ(services.pushClient()->alias(), "20001");

    for (const auto& line : logLines) {
        EXPECT_EQ(line.find("standin-getui-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("standin-getui-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("standin-umeng-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("standin-bugtags-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("token-1"), std::string::npos) << line;
    }
}

TEST_F(Launch, FailedConfigurationStillStartsServicesAndChoosesWithoutDevices)
{
    signIn();
    // With a 500 reply for the configuration the launch still reaches the tab bar but does not ask
    // for devices, so the device request depends on the configuration having arrived.
    stub().forceReply("/vq/common/config_info", vq::server::ForcedReply{500, "down"});
    launch();
    EXPECT_EQ(rootName(), "TabBarViewController");
    const auto order = paths();
    EXPECT_EQ(std::count(order.begin(), order.end(), "/vq/common/device"), 0);
    EXPECT_TRUE(vq::OutsideServices::shared().pushClient()->isStarted());
    EXPECT_TRUE(vq::OutsideServices::shared().pageAnalytics().isStarted());
}

TEST_F(Launch, FirstLaunchShowsTheGuideThenLogin)
{
    launch();
    EXPECT_EQ(rootName(), "GuideViewController");
    EXPECT_TRUE(stub().requestLog().entriesFor("/vq/common/device").empty()) << "no session, no device list";
    // The launch has stored the build although the guide is still up; signIn() plants this same
    // value to pass for a returning user.
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultBundleVersion), "10");
    platform::testing::ScreenTester t{delegate->window()};
    auto guide = std::dynamic_pointer_cast<vq::GuideViewController>(delegate->window()->rootViewController());
    ASSERT_TRUE(guide);
    EXPECT_FALSE(t.tap("立即体验")) << "on the last page only";
    auto scroll = t.findType<ui::ScrollView>();
    ASSERT_TRUE(scroll);
    // The dots change page half-way.
    for (auto [x, page] : {std::pair{180.0, 0L}, {190.0, 1L}, {750.0, 2L}}) {
        // The values fit pages 375 wide, where half-way is 187.5: 180 still counts as page 0, 190
        // as page 1, and 750 is the start of page 2.
        scroll->setContentOffset({x, 0});
        EXPECT_EQ(guide->pageControl()->currentPage(), page) << x;
    }
    t.pumpUntilIdle();
    // This client says it is build 10: the stand-in's beta service offers its own build (320), a
    // newer one, so the prompt comes first.
    auto prompt = t.alert();
    ASSERT_TRUE(prompt);
    ASSERT_FALSE(prompt->buttons.empty());
    ASSERT_TRUE(t.tapAlertButton(prompt->buttons.front()));
    ASSERT_TRUE(t.tap("立即体验"));
    EXPECT_EQ(rootName(), "LoginViewController");
}

TEST_F(Launch, FetchIntervalAnalyticsAndPushSwitchesAreSet)
{
    auto& app = ui::Application::sharedApplication();
    EXPECT_EQ(app.minimumBackgroundFetchInterval(), ui::Application::kBackgroundFetchIntervalNever);
    launch();
    EXPECT_EQ(app.minimumBackgroundFetchInterval(), 1);

    auto& analytics = vq::OutsideServices::shared().pageAnalytics();
    ASSERT_TRUE(analytics.isStarted());
    EXPECT_EQ(analytics.configuration().reportPolicy, 1);
    EXPECT_FALSE(analytics.configuration().crashReportEnabled);
    EXPECT_EQ(analytics.configuration().channelId, "FIR") << "the shipped channel is \"fir\"";
    EXPECT_EQ(analytics.appVersion(), "3.2.0(10)") << "the short version and the build the fixture ships";
    EXPECT_TRUE(analytics.isBackgroundTaskEnabled());

    auto push = vq::OutsideServices::shared().pushClient();
    // Turned off by hand first, so the check can pass only if coming to the foreground turns it on
    // again.
    push->setPushModeForOff(true);
    app.enterForeground();
    EXPECT_FALSE(push->isPushModeOff()) << "every start switches pushes on";
}

TEST_F(Launch, WhileMinimisedABackgroundFetchResumesThePushClientAtTheInterval)
{
    signIn();
    launch();
    ASSERT_TRUE(loop().runUntilIdle());
    auto& app = ui::Application::sharedApplication();
    // Resumes made by the launch itself are subtracted, and the helper returns the running total
    // since this point, not the count per call. Hence 0.5 s in the background gives 0, another 0.5
    // s gives 1, and each further second adds one, up to 3.
    const int before = transport->resumes();
    const auto resumesAfter = [&](double seconds) {
        clock->advance(seconds);
        loop().pump();
        return transport->resumes() - before;
    };
    EXPECT_EQ(resumesAfter(5), 0) << "nothing is fetched in front";

    // The window is minimised: one fetch per second, each resuming the push client.
    app.resignActive();
    app.enterBackground();
    EXPECT_EQ(resumesAfter(0.5), 0);
    EXPECT_EQ(resumesAfter(0.5), 1);
    EXPECT_EQ(resumesAfter(1), 2);
    EXPECT_EQ(resumesAfter(1), 3);

    // Back in front: no more fetches.
    app.enterForeground();
    app.becomeActive();
    EXPECT_EQ(resumesAfter(10), 3);
    ASSERT_TRUE(loop().runUntilIdle());
}

TEST_F(Launch, ProtectedDataComesAndGoesUnnoticedButTheSubscriptionsStandUntilTerminate)
{
    launch();
    auto& app = ui::Application::sharedApplication();
    // Both values are planted because other life-cycle events clear them: leaving the foreground
    // empties the refresh state, and becoming active zeroes the badge. The protected-data events
    // must do neither.
    vq::saveUserDefault(Value("下拉"), vq::kUserDefaultRefreshState);
    app.setApplicationIconBadgeNumber(3);
    const auto observers = NotificationCenter::defaultCenter().observerCount();
    app.protectedDataWillBecomeUnavailable();
    app.protectedDataDidBecomeAvailable();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultRefreshState), "下拉");
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_EQ(rootName(), "GuideViewController");
    app.terminate();
    EXPECT_EQ(observers - NotificationCenter::defaultCenter().observerCount(), 9u) << "the nine life-cycle subscriptions";
}

// One system version and the road expected for it. Exactly one of the three flags is set in each
// case below: the notification centre for 10, settings for 8 and 9, the old types for 7.
struct RegistrationCase {
    const char* name;
    const char* systemVersion;
    bool notificationCenter;
    bool settings;
    bool oldTypes;
};

class RemoteRegistration : public vqtest::AppShellTest, public ::testing::WithParamInterface<RegistrationCase> {
protected:
    // The system version and the sink outlive a test. The version goes back to 10.0, so that later
    // tests do not inherit 7.1.2.
    void TearDown() override
    {
        Device::currentDevice().setSystemVersion("10.0");
        Log::setSink(nullptr);
        AppShellTest::TearDown();
    }
};

TEST_P(RemoteRegistration, TheRoadFollowsThePlatformVersion)
{
    const auto& c = GetParam();
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    Device::currentDevice().setSystemVersion(c.systemVersion);
    auto delegate = AppDelegate::make();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    auto& center = UserNotificationCenter::current();
    delegate->registerRemoteNotification();
    // The authorisation answer arrives through the loop, so the category and the log lines checked
    // below need it to run first.
    loop().runUntilIdle();

    const unsigned all = ui::Application::NotificationTypeBadge | ui::Application::NotificationTypeSound | ui::Application::NotificationTypeAlert;
    // On the oldest road the registered flag stays false and the three type bits are set. On the
    // newer two it is the other way round: the flag is true and the types stay 0.
    EXPECT_EQ(app.isRegisteredForRemoteNotifications(), !c.oldTypes);
    EXPECT_EQ(app.enabledRemoteNotificationTypes(), c.oldTypes ? all : 0u);
    EXPECT_EQ(center.requestedAuthorization().has_value(), c.notificationCenter);
    EXPECT_EQ(app.currentUserNotificationSettings().has_value(), c.settings);
    if (c.notificationCenter) {
        EXPECT_EQ(*center.requestedAuthorization(), UserNotificationCenter::Badge | UserNotificationCenter::Sound | UserNotificationCenter::Alert);
        const auto* category = center.category("ACTIONABLE");
        ASSERT_TRUE(category);
        ASSERT_EQ(category->actions.size(), 2u);
        EXPECT_EQ(category->actions[0].identifier, "ACTION_ONE");
        EXPECT_EQ(category->actions[0].title, "取消");
        EXPECT_TRUE(category->actions[0].destructive);
        EXPECT_FALSE(category->actions[0].authenticationRequired);
        EXPECT_EQ(category->actions[1].identifier, "ACTION_TWO");
        EXPECT_EQ(category->actions[1].title, "回复");
        EXPECT_FALSE(category->actions[1].destructive);
        EXPECT_TRUE(category->actions[1].authenticationRequired);
        EXPECT_EQ(category->intentIdentifiers, (std::vector<std::string>{"ACTION_ONE", "ACTION_TWO"}));
        EXPECT_TRUE(category->customDismissAction);
        EXPECT_LT(indexOf(lines, "UNUserNotificationCenter:注册成功"), lines.size());
        EXPECT_LT(indexOf(lines, "UNUserNotificationCenter:authorized alert badge sound"), lines.size());
        EXPECT_LT(indexOf(lines, "UNNotificationCategory:ACTIONABLE"), lines.size());
    } else {
        EXPECT_TRUE(center.notificationCategories().empty());
    }
    if (c.settings) {
        const auto& settings = *app.currentUserNotificationSettings();
        EXPECT_EQ(settings.types, all);
        ASSERT_EQ(settings.categories.size(), 1u);
        const auto& category = settings.categories[0];
        EXPECT_EQ(category.identifier, "ACTIONABLE");
        ASSERT_EQ(category.actions.size(), 2u);
        // Unlike the notification centre's category, where "取消" is destructive and "回复" needs
        // authentication, both actions here have those flags off.
        for (const auto& action : category.actions) {
            EXPECT_FALSE(action.foreground) << action.identifier << ": answered in the background";
            EXPECT_FALSE(action.destructive);
            EXPECT_FALSE(action.authenticationRequired);
        }
        EXPECT_EQ(category.actions[0].title, "取消");
        EXPECT_EQ(category.actions[1].title, "回复");
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, RemoteRegistration,
    ::testing::Values(RegistrationCase{"Ten", "10.0", true, false, false},
        RegistrationCase{"TenPointThree", "10.3.1", true, false, false},
        RegistrationCase{"Nine", "9.3", false, true, false},
        RegistrationCase{"Eight", "8.0", false, true, false},
        RegistrationCase{"Seven", "7.1.2", false, false, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Launch, AnUpdateLinkThisDesktopCannotOpenIsSaidSoInChinese)
{
    httplib::Client hooks("127.0.0.1", stub().port());
    // Announces build 330, newer than the client's 10, before the launch, since the launch makes
    // the version check. The request carries the server's own hook key as a header.
    const auto asked = hooks.Post("/stand-in/versions", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
        R"({"build": "330", "versionShort": "3.3.0"})", "application/json");
    ASSERT_TRUE(asked && asked->status == 200);
    launch();
    platform::testing::ScreenTester t{delegate->window()};
    t.pumpUntilIdle();
    ASSERT_TRUE(t.alert());
    EXPECT_EQ(t.alert()->title, "有新版本3.3.0(Build 330)");
    ASSERT_TRUE(t.tapAlertButton("立即更新"));
    t.pumpUntilIdle();
    const auto link = delegate->download_URL();
    ASSERT_TRUE(link);
    ASSERT_EQ(link->rfind("itms-services:", 0), 0u);
    EXPECT_TRUE(vq::OutsideServices::shared().urlOpener().openedURLs().empty()) << "an install link is not a web address";
    const auto told = t.alert();
    ASSERT_TRUE(told) << "nothing visible happened";
    EXPECT_EQ(told->title, "无法打开下载地址");
    EXPECT_EQ(told->message, "这个下载地址只能在手机上打开，无法在本机打开。");
    for (const auto& line : logLines)
        EXPECT_EQ(line.find("download-manifest"), std::string::npos) << line;
}

TEST_F(Launch, TheReplyLimitsOfTheSettingsAreInstalledFirst)
{
    const auto before = HttpClient::replyLimits();
    // Limits of 1 are planted so that equality with the settings afterwards shows that the launch
    // installed them.
    HttpClient::setReplyLimits({1, 1});
    launch();
    EXPECT_EQ(HttpClient::replyLimits().api, vq::ClientSettings::shared().replyLimits().api);
    EXPECT_EQ(HttpClient::replyLimits().media, vq::ClientSettings::shared().replyLimits().media);
    HttpClient::setReplyLimits(before);
}

TEST_F(Launch, ForegroundRestartsPushAndSyncs)
{
    signIn();
    launch();
    ASSERT_TRUE(loop().runUntilIdle());
    stub().requestLog().clear();
    // The alias is taken away so that finding 20001 again proves a restart and not a leftover.
    vq::OutsideServices::shared().pushClient()->unbindAlias("20001");

    int refreshes = 0;
    NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationForegroundRefreshUI,
        [&](const Notification&) { ++refreshes; }, this);
    auto& app = ui::Application::sharedApplication();
    app.setApplicationIconBadgeNumber(4);
    UserNotificationCenter::current().addLocalNotification(UserNotification{"n1", "", "t", "b", Json::object(), 60});

    app.enterForeground();
    EXPECT_EQ(vq::OutsideServices::shared().pushClient()->alias(), "20001") << "push client started again";
    ASSERT_TRUE(loop().runUntil([&] { return !stub().requestLog().entriesFor("/vq/dynamic_config_info").empty(); }));

    app.becomeActive();
    // The badge and the pending notification are gone once the app is active, and the refresh is
    // posted once over both events, not once for each.
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    EXPECT_TRUE(UserNotificationCenter::current().pendingLocalNotifications().empty());
    EXPECT_EQ(refreshes, 1);
    NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

TEST_F(Launch, ReturningToTheForegroundWithoutASessionSendsNothing)
{
    launch();
    ASSERT_EQ(rootName(), "GuideViewController");
    ASSERT_TRUE(loop().runUntilIdle());
    stub().requestLog().clear();
    platform::testing::ScreenTester t{delegate->window()};
    // The launch's update prompt may be up; answering it makes the later check for no alert speak
    // about the return alone.
    if (auto prompt = t.alert(); prompt && !prompt->buttons.empty())
        t.tapAlertButton(prompt->buttons.front());

    auto& app = ui::Application::sharedApplication();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    ASSERT_TRUE(loop().runUntilIdle());
    // Only paths under /vq/ are ruled out; a request to another address of the server would not
    // fail the test.
    for (const auto& path : paths())
        EXPECT_NE(path.rfind("/vq/", 0), 0u) << path;
    EXPECT_EQ(rootName(), "GuideViewController");
    EXPECT_FALSE(t.alert());
    EXPECT_TRUE(vq::OutsideServices::shared().pushClient()->isStarted()) << "the push client still starts";
}

TEST_F(Launch, TheNetworkFlagIsKeptFromLaunchAndALossShowsTheOverlay)
{
    signIn();
    launch();
    ASSERT_TRUE(loop().runUntilIdle());
    ASSERT_TRUE(vq::userDefaultForKey(vq::kUserDefaultNetworkState)) << "the launch's first report is stored";
    EXPECT_TRUE(vq::networkIsReachable());
    platform::testing::ScreenTester t{delegate->window()};
    EXPECT_FALSE(t.showsTextContaining(vq::kNoInternetConnectionText));

    auto& monitor = Reachability::shared();
    // Forces the status on the shared monitor; TearDown lifts it again.
    monitor.setStatusOverride(ReachabilityStatus::NotReachable);
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_FALSE(vq::networkIsReachable());
    EXPECT_TRUE(t.showsTextContaining(vq::kNoInternetConnectionText));
    clock->advance(1.5);
    loop().pump();
    EXPECT_FALSE(t.showsTextContaining(vq::kNoInternetConnectionText)) << "hidden after a second";

    monitor.setStatusOverride(ReachabilityStatus::ViaWWAN);
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_TRUE(vq::networkIsReachable());
    EXPECT_FALSE(t.showsTextContaining(vq::kNoInternetConnectionText));
}

TEST_F(Launch, LeavingTheForegroundEmptiesTheScreenFlags)
{
    launch();
    // Runs the same checks through both events by member pointer. The values are planted anew in
    // each round, so the second cannot pass on what the first cleared.
    for (auto leave : {&ui::Application::resignActive, &ui::Application::enterBackground}) {
        vq::saveUserDefault(Value("下拉"), vq::kUserDefaultRefreshState);
        vq::saveUserDefault(Value("考勤"), vq::kUserDefaultPhotoBrowsing);
        vq::OutsideServices::shared().pushClient()->setBackgroundMode(false);
        (ui::Application::sharedApplication().*leave)();
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultRefreshState), "");
        EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(vq::kUserDefaultPhotoBrowsing), "");
    }
    // Checked after the loop, so it speaks of enterBackground(), the last event; the state after
    // resignActive() is not tested.
    EXPECT_TRUE(vq::OutsideServices::shared().pushClient()->isBackgroundMode()) << "after the background";
}

// The last session ended while the bus screen showed, its flag kept: in the new one a bus push
// still opens the bus screen.
TEST_F(Launch, ABusPushOpensTheBusScreenAfterASessionThatEndedOnIt)
{
    signIn();
    vq::saveUserDefault(Value(std::string(vq::kUserDefaultSafeBus)), vq::kUserDefaultSafeBus);
    launch();
    ASSERT_EQ(rootName(), "TabBarViewController");
    ASSERT_TRUE(transport->deliver(R"({"service_type":"7","operate_type":"1","item_id":"bus-1","summary_content":"王小明已下车"})"));
    // The launch's update prompt lands before the push or after it, as the replies come: the
    // bus screen is then over the prompt or under it, and in front either way.
    platform::testing::ScreenTester t{delegate->window()};
    // In front means that the top controller is the bus screen, inside a navigation controller
    // that was itself presented. The test asks twice: once to wait for it, and once when the loop
    // is idle and a late update prompt has had its chance.
    const auto busScreenInFront = [&] {
        auto front = t.topController();
        auto nav = front ? front->navigationController() : nullptr;
        return std::dynamic_pointer_cast<vq::SafetyBusScreenFields>(front) && nav && nav->presentingViewController();
    };
    ASSERT_TRUE(loop().runUntil(busScreenInFront));
    ASSERT_TRUE(loop().runUntilIdle());
    EXPECT_TRUE(busScreenInFront()) << "still in front once the launch is done";
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).size(), 0u) << "shown, so cleared";
}

TEST_F(Launch, TerminateEndsTheSubscriptions)
{
    launch();
    auto& app = ui::Application::sharedApplication();
    app.terminate();
    // Set after terminate(): while subscribed, becoming active zeroes the badge, as
    // ForegroundRestartsPushAndSyncs shows, so a surviving 3 means that no handler ran.
    app.setApplicationIconBadgeNumber(3);
    app.becomeActive();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
}

struct UrlCase {
    const char* name;
    const char* url;
    bool relogin;
};

class OpenUrl : public vqtest::AppShellTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(OpenUrl, OnlyTheExactClassChangeLinkForcesLogin)
{
    const auto& c = GetParam();
    auto delegate = AppDelegate::make();
    // -1 stands for nothing posted, and also for a notice without a reason. The link is opened
    // twice and the variable keeps the last notice, so the final check covers both calls together.
    long reason = -1;
    // The chooser's own observer is stopped so that the notice can be observed here without the
    // chooser acting on it.
    vq::ChooseViewController::stopObserverForRelogin();
    NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRelogin,
        [&](const Notification& n) { reason = vq::reloginReasonOf(n).value_or(-1); }, this);
    // The return value is the link analytics' answer: false before it is started and true after,
    // even for an unrelated address.
    EXPECT_FALSE(delegate->openURL(c.url)) << "link analytics not started";
    vq::OutsideServices::shared().linkAnalytics().start("growingio");
    EXPECT_TRUE(delegate->openURL(c.url)) << "the analytics' answer";
    EXPECT_EQ(reason, c.relogin ? 6 : -1);
    NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

// A trailing slash, a capital letter or a query is enough to keep the forced login away, so the
// link has to match as a whole string.
INSTANTIATE_TEST_SUITE_P(Links, OpenUrl,
    ::testing::Values(UrlCase{"Exact", "vuzezevuro://common.classchange", true},
        UrlCase{"TrailingSlash", "vuzezevuro://common.classchange/", false},
        UrlCase{"OtherCase", "Vuzezevuro://common.classchange", false},
        UrlCase{"WithQuery", "vuzezevuro://common.classchange?x=1", false},
        UrlCase{"Other", "https://example.com/a", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(AppDelegateNames, ChannelNamesAndVersionText)
{
    EXPECT_EQ(AppDelegate::umengChannelName(std::string("appstore")), "App Store");
    EXPECT_EQ(AppDelegate::umengChannelName(std::string("fir")), "FIR");
    // The lookup is case-sensitive: "fir" maps to "FIR", but "FIR" itself, like an empty or absent
    // channel, gives an empty name.
    EXPECT_EQ(AppDelegate::umengChannelName(std::string("FIR")), "");
    EXPECT_EQ(AppDelegate::umengChannelName(std::string("")), "");
    EXPECT_EQ(AppDelegate::umengChannelName(std::nullopt), "");
    EXPECT_EQ(AppDelegate::supportedInterfaceOrientationsForWindow(), AppDelegate::Portrait);
}

using Services = vqtest::AppShellTest;

TEST_F(Services, IssueReporterModeFollowsTheSwitch)
{
    auto delegate = AppDelegate::make();
    for (bool on : {true, false}) {
        // The switch comes from the configuration, so it is set before configBugtags() runs. The
        // services are reset in between, which keeps the second round from seeing the reporter as
        // the first left it.
        vq::RequestEnvironment::updateConfig(Json{{"switch_configs", {{"bugtags_switcher", on}}},
            {"thirdparty_configs", {{"Bugtags", {{"appKey", "k"}}}}}});
        vq::OutsideServices::shared().reset();
        delegate->configBugtags();
        const auto& reporter = vq::OutsideServices::shared().issueReporter();
        EXPECT_EQ(static_cast<int>(reporter.invocationMode()), on ? 2 : 0);
        EXPECT_TRUE(reporter.isNetworkTracking());
    }
    // The configuration is static and would reach later tests.
    vq::RequestEnvironment::reset();
}

TEST_F(Services, ARefusedAuthorisationOnlyLogs)
{
    std::vector<std::string> lines;
    Log::setSink([&](const std::string& line) { lines.push_back(line); });
    auto& center = UserNotificationCenter::current();
    // The answer is fixed before the request is made, and the loop then delivers it. A refusal
    // leaves no categories, yet the remote registration stands, since it does not wait for the
    // answer.
    center.setAuthorizationAnswer(false);
    auto delegate = AppDelegate::make();
    delegate->registerRemoteNotification();
    loop().runUntilIdle();
    Log::setSink(nullptr);
    EXPECT_LT(indexOf(lines, "UNUserNotificationCenter:注册失败"), lines.size());
    EXPECT_TRUE(center.notificationCategories().empty());
    EXPECT_TRUE(ui::Application::sharedApplication().isRegisteredForRemoteNotifications()) << "requested before the answer";
}

}

/*
 * Starts the application, registers it for notifications and reacts to its life cycle.
 * didFinishLaunching builds the window, shows the first screen and installs the handlers; from
 * then on control arrives through callbacks that hold the delegate weakly. Pushed payloads are
 * taken in twice, directly as messages and again as system notifications, with a common id so that
 * the second arrival can be recognised. The config methods start outside services with keys from
 * the environment configuration, falling back to empty texts where it has none. Returning to the
 * foreground sets up the push client again and, with a session, syncs data.
 */
#include "shell/AppDelegate.h"

#include "core/Keys.h"
#include "core/session/ReloginNotice.h"
#include "shell/ChooseViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ServerReachability.h"
#include "shell/ShellNotices.h"
#include "core/config/ClientSettings.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/VersionCheck.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/SyncManager.h"
#include "core/util/Helpers.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/graphics/Color.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/BackgroundFetch.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Window.h"

namespace vq {

namespace {

std::string textOr(const std::optional<std::string>& text)
{
    return text.value_or(std::string());
}

// A pushed notification carries the service's payload; a local one never does.
bool isRemote(const platform::UserNotification& notification)
{
    const auto& info = notification.userInfo;
    return info.is_object() && (info.contains("payload") || info.contains("aps"));
}

// The payload's message with an empty `item_id` given the push client's message id; anything
// else as it came.
platform::Json withItemId(const platform::Json& payload, const std::string& msgId)
{
    // A payload that is JSON text comes back as an object, even if its `item_id` was already
    // filled. Text that does not parse to an object is returned untouched. For example,
    // "{\"item_id\":\"\"}" with msgId "m1" becomes an object whose item_id is "m1", while an
    // item_id of "a" stays "a".
    auto message = payload;
    if (payload.is_string()) {
        auto parsed = platform::json::parseOrdered(payload.get<std::string>());
        if (!parsed || !parsed->is_object())
            return payload;
        message = std::move(*parsed);
    }
    if (!message.is_object())
        return payload;
    const auto itemId = message.find("item_id");
    if (itemId == message.end() || itemId->is_null() || (itemId->is_string() && itemId->get<std::string>().empty()))
        message["item_id"] = msgId;
    return message;
}

// Picks one service's record by pointer to member. Nothing comes back when the whole configuration
// is absent or when that service has no record; callers then use a default model.
template <class Model>
std::optional<Model> thirdParty(std::optional<Model> ThirdPartyConfigModel::*member)
{
    const auto configs = EnvironmentConfigModel::sharedEnvironmentConfigModel().thirdparty_configs();
    return configs ? (*configs).*member : std::nullopt;
}

}

// The delegate has to be owned by a shared_ptr: its callbacks are built on weak_from_this(), which
// is empty for an object held any other way, and they would then do nothing.
std::shared_ptr<AppDelegate> AppDelegate::make()
{
    return std::make_shared<AppDelegate>();
}

// Null when the application has no delegate or one of another type.
std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    return std::dynamic_pointer_cast<AppDelegate>(platform::ui::Application::sharedApplication().delegate());
}

AppDelegate::~AppDelegate()
{
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

bool AppDelegate::didFinishLaunching()
{
    platform::HttpClient::setReplyLimits(ClientSettings::shared().replyLimits());
    // No screen shows yet: a bus screen the last session ended on must not keep bus pushes from
    // opening it.
    saveUserDefault(platform::Value(std::string()), kUserDefaultSafeBus);
    // The window is key and visible before transferViewController() chooses the first screen.
    m_window = platform::ui::Window::make();
    m_window->setBackgroundColor(platform::Color::white());
    m_window->makeKeyAndVisible();
    watchServerReachability();
    ChooseViewController::transferViewController();
    registerRemoteNotification();
    registerAPPCycleNotification();
    platform::ui::Application::sharedApplication().setMinimumBackgroundFetchInterval(kMinimumBackgroundFetchInterval);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::ui::BackgroundFetch::shared().setHandler([weak](platform::ui::BackgroundFetch::Completion done) {
        auto self = weak.lock();
        // The fetch must be reported finished even when the delegate is gone, so `done` is called
        // on this path too.
        if (!self)
            return done();
        // The fetch's result is dropped, because this completion takes none.
        self->performFetchWithCompletionHandler([done = std::move(done)](FetchResult) { done(); });
    });
    return true;
}

bool AppDelegate::openURL(const std::string& url)
{
    // The class-change address is matched as a whole. It is still handed to the link analytics
    // afterwards, and the return value is theirs alone, so it does not tell whether a relogin was
    // posted.
    if (url == kClassChangeURL)
        postRelogin(6);
    return OutsideServices::shared().linkAnalytics().handleOpenUrl(url);
}

void AppDelegate::registerRemoteNotification()
{
    using App = platform::ui::Application;
    auto& app = App::sharedApplication();
    const unsigned types = App::NotificationTypeBadge | App::NotificationTypeSound | App::NotificationTypeAlert;
    // Compared as a number, since as text "10" would sort before "8". The three ways to register
    // are for 10 and up, for 8 up to 10, and for anything older.
    const double version = platform::Value(platform::Device::currentDevice().systemVersion()).asReal();
    if (version >= 10) {
        registerWithNotificationCenter();
        app.registerForRemoteNotifications();
        return;
    }
    if (version >= 8) {
        // Both actions answer in the background, neither destructive nor behind the lock.
        const platform::NotificationCategory category{kCategoryIdentifier,
            {platform::NotificationAction{"ACTION_ONE", "取消"}, platform::NotificationAction{"ACTION_TWO", "回复"}}};
        app.registerForRemoteNotifications();
        app.registerUserNotificationSettings({types, {category}});
        return;
    }
    app.registerForRemoteNotificationTypes(types);
}

// The three handlers are in place before permission is asked for. Each one works out whether the
// notification was pushed or local where that matters, and passes it to the delegate's own method.
void AppDelegate::registerWithNotificationCenter()
{
    using Center = platform::UserNotificationCenter;
    auto& center = Center::current();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    center.setWillPresentHandler([weak](const platform::UserNotification& n, std::function<void(unsigned)> done) {
        if (auto self = weak.lock())
            self->willPresentNotification(n, isRemote(n), std::move(done));
    });
    center.setWillPresentSliceHandler([weak](const std::vector<platform::UserNotification>& notifications) {
        if (auto self = weak.lock())
            self->willPresentRemoteNotifications(notifications);
    });
    center.setDidReceiveHandler([weak](const platform::UserNotification& n, const std::string&, std::function<void()> done) {
        if (auto self = weak.lock())
            self->didReceiveNotificationResponse(n, isRemote(n), std::move(done));
    });
    // The callback captures nothing, so it can run at any later time without regard to the
    // delegate's life. The category with its two actions is set only once permission is granted.
    center.requestAuthorization(Center::Badge | Center::Sound | Center::Alert, [](bool granted) {
        if (!granted) {
            platform::Log::write("UNUserNotificationCenter:注册失败");
            return;
        }
        platform::Log::write("UNUserNotificationCenter:注册成功");
        auto& notifications = Center::current();
        platform::Log::write("UNUserNotificationCenter:" + notifications.notificationSettings().description());
        // Unlike the registration for versions 8 and 9, the first action is marked destructive
        // here and the second requires authentication.
        platform::NotificationAction cancel{"ACTION_ONE", "取消"};
        cancel.destructive = true;
        platform::NotificationAction reply{"ACTION_TWO", "回复"};
        reply.authenticationRequired = true;
        platform::NotificationCategory category{kCategoryIdentifier, {cancel, reply}, {"ACTION_ONE", "ACTION_TWO"}, true};
        notifications.setNotificationCategories({category});
        std::string categories;
        for (const auto& set : notifications.notificationCategories())
            categories += (categories.empty() ? "" : ",") + set.identifier;
        platform::Log::write("UNNotificationCategory:" + categories);
    });
}

// Two references to the delegate serve two ends: the weak one lets a late notification find it
// gone, while the bare `this` is just the owner tag by which removeObserversOfOwner() finds these
// observers again. Registering without that tag would leave them behind in the destructor.
void AppDelegate::observe(const char* name, void (AppDelegate::*handler)(const platform::Notification&))
{
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserverForName(name,
        [weak, handler](const platform::Notification& n) {
            if (auto self = weak.lock())
                ((*self).*handler)(n);
        },
        this);
}

void AppDelegate::registerAPPCycleNotification()
{
    using App = platform::ui::Application;
    observe(App::kDidFinishLaunching, &AppDelegate::appDidFinishLauchingNotification);
    observe(App::kDidBecomeActive, &AppDelegate::appDidBecomActiveNotificatoin);
    observe(App::kWillResignActive, &AppDelegate::appWillResignActiveNotification);
    observe(App::kDidEnterBackground, &AppDelegate::appDidEnterBackgroundNotification);
    observe(App::kWillEnterForeground, &AppDelegate::appWillEnterForegroundNotification);
    observe(App::kWillTerminate, &AppDelegate::appWillTerminateNotification);
    observe(App::kDidReceiveMemoryWarning, &AppDelegate::appDidReceiveMemoryWarningNotification);
    observe(App::kProtectedDataWillBecomeUnavailable, &AppDelegate::appProtectedDataWillBecomeUnavailableNotification);
    observe(App::kProtectedDataDidBecomeAvailable, &AppDelegate::appProtectedDataDidBecomeAvailableNotification);
}

void AppDelegate::updateVersion()
{
    // The check is kept in a member because download_URL() reads its result later. A new call
    // replaces the former check, and with it the address that check had found.
    m_versionCheck = VersionCheck::make();
    m_versionCheck->updateVersion();
}

std::optional<std::string> AppDelegate::download_URL() const
{
    // Nothing until updateVersion() has been called at least once.
    return m_versionCheck ? m_versionCheck->download_URL() : std::nullopt;
}

// Runs again at each return to the foreground, so whatever is added here must bear repetition.
// Without a push client it does nothing.
void AppDelegate::configGeTui()
{
    auto push = OutsideServices::shared().pushClient();
    if (!push)
        return;
    const auto getui = thirdParty(&ThirdPartyConfigModel::getuiModel).value_or(GeTuiModel{});
    // The key and the secret stay out of the log.
    platform::Log::write("个推 appID:" + textOr(getui.appID));
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    // Set before start(), so that payloads arriving as soon as the client runs already have a
    // receiver.
    push->setSliceHandler([weak](const std::vector<platform::Json>& payloads) {
        if (auto self = weak.lock())
            self->takeInPushedPayloads(payloads);
    });
    const bool started = push->start(textOr(getui.appID), textOr(getui.appKey), textOr(getui.appSecret));
    push->setBackgroundMode(true);
    push->setPushModeForOff(false);
    // The registration is passed on only if start() reported success.
    if (started)
        geTuiSdkDidRegisterClient(push->appId());
}

// Takes a batch of payloads in by both roads. Each payload draws one id, which serves both copies:
// if the ids drawn are "m1" and "m2" and only the second payload lacks an item_id, both copies of
// the second carry "m2", and the first keeps its own. A payload that is not an object yields a
// notification but no message, so the two lists can differ in length.
void AppDelegate::takeInPushedPayloads(const std::vector<platform::Json>& payloads)
{
    std::vector<GeTuiResultModel> messages;
    std::vector<platform::UserNotification> notifications;
    notifications.reserve(payloads.size());
    for (const auto& payload : payloads) {
        const auto msgId = nextMessageId();
        // The push client hands over JSON objects only.
        if (payload.is_object()) {
            auto message = platform::json::mapObject<GeTuiResultModel>(payload);
            if (isEmptyText(message.item_id))
                message.item_id = msgId;
            messages.push_back(std::move(message));
        }
        // The message comes by the system's road as well, under the item id the client road gave
        // it, so that road finds it stored already.
        notifications.push_back(remoteNotification(withItemId(payload, msgId), msgId));
    }
    // The flag spans both deliveries and is cleared before refreshScreens(), which this method
    // calls once for the batch, whatever its size. The messages go first, because the
    // notifications rely on finding them stored.
    m_refreshHeld = true;
    takeInMessages(messages);
    platform::UserNotificationCenter::current().deliverRemoteNotifications(notifications);
    m_refreshHeld = false;
    refreshScreens();
}

// The match is exact, including case. An absent channel equals neither name and gives an empty
// text, as does any unknown one.
std::string AppDelegate::umengChannelName(const std::optional<std::string>& channel)
{
    if (channel == "appstore")
        return "App Store";
    if (channel == "fir")
        return "FIR";
    return {};
}

// Short version "3.3.0" and build "330" give "3.3.0(330)"; a missing part leaves its place empty,
// but the brackets stay.
std::string AppDelegate::umengAppVersion()
{
    return textOr(appShortVersion()) + "(" + textOr(appBuildVersion()) + ")";
}

// The version is set after start(), and in the same form as in the log line, so the two can be
// compared.
void AppDelegate::configUMeng()
{
    const auto umeng = thirdParty(&ThirdPartyConfigModel::umengModel).value_or(UMengModel{});
    const auto channels = EnvironmentConfigModel::sharedEnvironmentConfigModel().channel_configs();
    const auto channel = umengChannelName(channels ? channels->channel : std::nullopt);
    platform::Log::write("友盟 渠道:" + channel + " 版本:" + umengAppVersion());
    auto& analytics = OutsideServices::shared().pageAnalytics();
    platform::PageAnalytics::Configuration configuration;
    configuration.appKey = textOr(umeng.appKey);
    configuration.channelId = channel;
    configuration.reportPolicy = 1;
    configuration.crashReportEnabled = false;
    analytics.start(configuration);
    analytics.setAppVersion(umengAppVersion());
    analytics.setBackgroundTaskEnabled(true);
}

void AppDelegate::configBugtags()
{
    const auto bugtags = thirdParty(&ThirdPartyConfigModel::bugtagsModel).value_or(BugtagsModel{});
    const auto switches = EnvironmentConfigModel::sharedEnvironmentConfigModel().switch_configs();
    // A missing switch configuration counts as off. Off changes only the invocation mode: the
    // reporter is started, tracks the network and receives the user data either way.
    const bool on = switches && switches->bugtags_switcher;
    using Mode = platform::IssueReporter::InvocationMode;
    // Invocation mode 2 when the switch is on, 0 when off.
    const Mode mode = on ? Mode::Screenshot : Mode::None;
    platform::Log::write(std::string("Bugtags 呼出方式:") + (on ? "2" : "0"));
    auto& reporter = OutsideServices::shared().issueReporter();
    reporter.start(textOr(bugtags.appKey), mode);
    reporter.setNetworkTracking(true);
    // The id and name are copied as they are at this moment. A later change of parent does not
    // reach the reporter until this method runs again, and without a session both texts are empty.
    const auto& session = ParentInfoCenter::sharedParentInfoCenter();
    reporter.setUserData("currentUserId", textOr(session.current_user_id()));
    reporter.setUserData("userName", textOr(session.parent_display_name()));
}

void AppDelegate::registerGrowingio()
{
    const auto growingio = thirdParty(&ThirdPartyConfigModel::growingioModel).value_or(GrowingioModel{});
    OutsideServices::shared().linkAnalytics().start(textOr(growingio.appID));
}

void AppDelegate::appDidBecomActiveNotificatoin(const platform::Notification&)
{
    // Pending local notifications and both badge counts are cleared before the refresh is posted.
    // The badge is set in two places, the notification center and the application.
    platform::UserNotificationCenter::current().removeAllPendingLocalNotifications();
    platform::UserNotificationCenter::current().setApplicationIconBadgeNumber(0);
    platform::ui::Application::sharedApplication().setApplicationIconBadgeNumber(0);
    postForegroundRefresh();
}

// Empties the stored refresh state and photo-browsing marks, so neither carries over from the time
// before the application lost focus. Entering the background calls this as well; writing the empty
// texts twice changes nothing.
void AppDelegate::appWillResignActiveNotification(const platform::Notification&)
{
    saveUserDefault(platform::Value(std::string()), kUserDefaultRefreshState);
    platform::UserDefaults::standardUserDefaults().setString("", kUserDefaultPhotoBrowsing);
}

void AppDelegate::appDidEnterBackgroundNotification(const platform::Notification& notification)
{
    if (auto push = OutsideServices::shared().pushClient())
        push->setBackgroundMode(true);
    appWillResignActiveNotification(notification);
}

void AppDelegate::appWillEnterForegroundNotification(const platform::Notification&)
{
    // Comes before the session check on purpose of order: the push client is set up again even
    // when no parent is signed in, and only the sync below depends on a token.
    configGeTui();
    // Without a session the server would refuse the sync as a session ended elsewhere, and a
    // parent still in the guide would be sent to the login screen with that alert.
    const auto token = ParentInfoCenter::sharedParentInfoCenter().access_token();
    if (!token || token->empty())
        return;
    SyncManager::syncLoadData(nullptr);
}

void AppDelegate::appWillTerminateNotification(const platform::Notification&)
{
    // From here on the life-cycle handlers no longer run. The destructor makes the same call,
    // which then finds none of them left.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
}

void AppDelegate::appDidReceiveMemoryWarningNotification(const platform::Notification&)
{
    platform::ui::ImageCache::sharedImageCache().clearMemory();
}

}

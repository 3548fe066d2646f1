// The application delegate's push callbacks: the system's notifications and the push client's.
#include "shell/AppDelegate.h"

#include "core/Keys.h"
#include "core/config/PlistJson.h"
#include "core/push/DBBusinessUtil.h"
#include "core/push/SafetyBusScreenFields.h"
#include "core/session/ParentInfoCenter.h"
#include "core/session/ReloginNotice.h"
#include "core/util/Helpers.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/json/JsonMapper.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/UserNotification.h"
#include "platform/ui/Window.h"
#include "shell/MainNavigationViewController.h"
#include "shell/OutsideServices.h"
#include "shell/ShellNotices.h"
#include "shell/TransferViewController.h"

#include <algorithm>
#include <charconv>

namespace vq {

namespace {

// A payload is a JSON object, or a JSON text holding one.
std::optional<GeTuiResultModel> messageFrom(const platform::Json& payload)
{
    if (payload.is_object())
        return platform::json::mapObject<GeTuiResultModel>(payload);
    // A text is unwrapped one level. An array, a number, a broken text or a text inside a text
    // gives no message, so callers must handle nullopt.
    if (payload.is_string()) {
        auto parsed = platform::json::parse(payload.get<std::string>());
        if (parsed && parsed->is_object())
            return platform::json::mapObject<GeTuiResultModel>(*parsed);
    }
    return std::nullopt;
}

// from_chars stops at the first character that is no digit and leaves the 0 in place when it can
// read no number: "7" and "7a" give 7, while "", "x", an absent text or a number too large for
// long give 0.
long integerField(const std::optional<std::string>& text)
{
    long value = 0;
    if (text)
        std::from_chars(text->data(), text->data() + text->size(), value);
    return value;
}

}

// While m_refreshHeld is set, a request is dropped, not queued, so the code that sets it has to
// ask for the refresh itself after clearing it.
void AppDelegate::refreshScreens()
{
    if (!m_refreshHeld)
        postForegroundRefresh();
}

// Second step of registration by notification settings: once the system has taken the settings,
// the device token is asked for, and the answer comes to one of the two callbacks below.
void AppDelegate::didRegisterUserNotificationSettings()
{
    platform::ui::Application::sharedApplication().registerForRemoteNotifications();
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::vector<std::uint8_t>& token)
{
    auto push = OutsideServices::shared().pushClient();
    if (!push)
        return;
    // The client gets the raw bytes first, because the log line reads the token's text back from
    // the client.
    push->registerDeviceToken(token);
    platform::Log::write("deviceToken:" + push->deviceToken());
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error)
{
    platform::Log::write("远程通知注册失败：" + error);
    // The client is told of a failure too: an empty token stands for a registration that ended
    // without one.
    if (auto push = OutsideServices::shared().pushClient())
        push->registerDeviceToken({});
}

void AppDelegate::didReceiveRemoteNotification(const platform::Json& userInfo, std::function<void(FetchResult)> completion)
{
    auto& app = platform::ui::Application::sharedApplication();
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() + 1);
    receiveRemoteNotification(userInfo, false);
    // Called after the message is stored, since the system may suspend the application once
    // completion has run. The result is NewData even when the message was a repeat.
    if (completion)
        completion(FetchResult::NewData);
}

void AppDelegate::performFetchWithCompletionHandler(std::function<void(FetchResult)> completion)
{
    if (auto push = OutsideServices::shared().pushClient())
        push->resume();
    if (completion)
        completion(FetchResult::NewData);
}

void AppDelegate::willPresentNotification(const platform::UserNotification& notification, bool remote,
    std::function<void(unsigned)> completion)
{
    using Center = platform::UserNotificationCenter;
    // A single notification goes through as a batch of one. The options then given to completion
    // make the system show it although the application is in front.
    if (remote) {
        willPresentRemoteNotifications({notification});
    } else {
        platform::Log::write("本地通知:" + notification.title + " " + notification.body);
    }
    if (completion)
        completion(Center::Badge | Center::Sound | Center::Alert);
}

void AppDelegate::willPresentRemoteNotifications(const std::vector<platform::UserNotification>& notifications)
{
    if (notifications.empty())
        return;
    // Three notifications log the first one's title followed by " (3条)"; a single one gets no
    // suffix.
    const std::string count = notifications.size() > 1 ? " (" + std::to_string(notifications.size()) + "条)" : "";
    platform::Log::write("收到远程通知:" + notifications.front().title + count);
    auto& app = platform::ui::Application::sharedApplication();
    // Counted once for the whole batch, so the push client and the icon get the same number: a
    // badge of 2 and three notifications give 5. Notifications without a payload count as well.
    const long badge = app.applicationIconBadgeNumber() + static_cast<long>(notifications.size());
    if (auto push = OutsideServices::shared().pushClient())
        push->setBadge(static_cast<int>(badge));
    app.setApplicationIconBadgeNumber(badge);
    // The pointers lead into the caller's notifications, which stay alive and unchanged until
    // receiveRemoteMessages returns. A batch without payloads still goes there and ends in a
    // screen refresh.
    std::vector<const platform::Json*> payloads;
    for (const auto& notification : notifications)
        if (notification.userInfo.is_object() && notification.userInfo.contains("payload"))
            payloads.push_back(&notification.userInfo.at("payload"));
    receiveRemoteMessages(payloads);
}

void AppDelegate::didReceiveNotificationResponse(const platform::UserNotification& notification, bool remote,
    std::function<void()> completion)
{
    if (remote) {
        platform::Log::write("点击远程通知:" + notification.title);
        // A tap takes the same road as the arrival did: a message already taken in is not stored
        // twice, but one of service 7 can still raise the bus screen. The badge stays as it is.
        receiveRemoteNotification(notification.userInfo, false);
    } else {
        platform::Log::write("点击本地通知:" + notification.title + " " + notification.body);
    }
    if (completion)
        completion();
}

void AppDelegate::appDidFinishLauchingNotification(const platform::Notification& notification)
{
    // When a notification started the application, the launch options hold its dictionary under
    // this key. An ordinary start has no dictionary there and ends at the check below.
    const auto* remote = notification.userInfo.isDictionary() ? &notification.userInfo[kLaunchOptionsRemoteNotificationKey] : nullptr;
    if (!remote || !remote->isDictionary())
        return;
    receiveRemoteNotification(PlistJson::toJson(*remote), false);
}

platform::UserNotification AppDelegate::remoteNotification(const platform::Json& payload, const std::string& identifier)
{
    platform::UserNotification notification;
    notification.identifier = identifier;
    notification.title = platform::Bundle::mainBundle().objectForInfoDictionaryKey(kInfoDisplayName).asText();
    // A payload that holds no message leaves the body empty. It still travels unchanged under
    // "payload", the key that the receiving methods look for.
    if (auto message = messageFrom(payload))
        notification.body = message->summary_content.value_or("");
    notification.userInfo = platform::Json{{"payload", payload}};
    return notification;
}

void AppDelegate::receiveRemoteNotification(const platform::Json& userInfo, bool autoJumpToVC)
{
    // With autoJumpToVC true nothing is stored or refreshed; the callers here pass false.
    if (autoJumpToVC || !userInfo.is_object() || !userInfo.contains("payload"))
        return;
    receiveRemoteMessages({&userInfo.at("payload")});
}

// Works in three steps: gather the messages not yet taken in, store them with one call, then raise
// the bus screen at most once however many of them ask for it.
void AppDelegate::receiveRemoteMessages(const std::vector<const platform::Json*>& payloads)
{
    std::vector<GeTuiResultModel> fresh;
    bool bus = false;
    // m_takenIn learns the new ids after the insert, so repeats inside one batch have to be caught
    // here: ids "a", "a", "b" store "a" and "b". An empty id matches nothing in this check.
    auto alreadyFresh = [&fresh](const std::optional<std::string>& itemId) {
        return !isEmptyText(itemId)
            && std::any_of(fresh.begin(), fresh.end(), [&](const GeTuiResultModel& other) { return other.item_id == itemId; });
    };
    for (const auto* payload : payloads) {
        // Set before the payload is read, so after a batch it holds the last payload, even one
        // that is no message.
        m_safeBusJumpDic = *payload;
        auto message = messageFrom(*payload);
        if (!message)
            continue;
        // Read before the check for repeats, so that a tap on a stored message's notification
        // still counts, and before the message is moved into fresh.
        bus = bus || integerField(message->service_type) == 7;
        // A message the client road (or an earlier notification) stored is not stored again: a
        // click on its notification after its screen cleared it must not bring it back.
        if (!m_takenIn.contains(message->item_id.value_or("")) && !alreadyFresh(message->item_id))
            fresh.push_back(std::move(*message));
    }
    DBBusinessUtil::insertGeTuiInfosToDB(fresh);
    for (const auto& message : fresh)
        m_takenIn.takeIn(message.item_id.value_or(""));
    if (bus) {
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setString("yes", kUserDefaultPush);
        // This setting counts as on when its value equals its own key; the bus screen is then not
        // presented, though the messages are stored and the push setting is written.
        if (defaults.stringForKey(kUserDefaultSafeBus) != kUserDefaultSafeBus)
            presentSafetyBusScreen();
    }
    refreshScreens();
}

void AppDelegate::presentSafetyBusScreen()
{
    auto window = platform::ui::Application::sharedApplication().keyWindow();
    auto top = window ? window->topPresentedViewController() : nullptr;
    // During start-up there is nothing to show it over; the messages wait for the next chance.
    if (!top || std::dynamic_pointer_cast<TransferViewController>(top))
        return;
    auto bus = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(kStoryboardSafetyBus);
    if (!bus)
        return;
    if (auto fields = std::dynamic_pointer_cast<SafetyBusScreenFields>(bus))
        fields->setIspush("yes");
    // The service 7 messages are cleared in the completion, once the screen is up. The early
    // returns above therefore leave them stored.
    top->present(MainNavigationViewController::make(bus), false, [] {
        DBBusinessUtil::clearGeTuiInfoByServiceType("7", std::nullopt);
        postSafebusNotice();
    });
}

void AppDelegate::geTuiSdkDidRegisterClient(const std::string& clientId)
{
    const auto child = ParentInfoCenter::sharedParentInfoCenter().currentChildInfo();
    // The alias is the current child's user id, the same id that ChooseViewController::relogin
    // unbinds. With no child or an empty id nothing is bound.
    if (auto push = OutsideServices::shared().pushClient(); push && child && !isEmptyText(child->user_id))
        push->bindAlias(*child->user_id);
    platform::Log::write("启动clientid  --- " + clientId);
}

void AppDelegate::geTuiSdkDidReceivePayloadData(const std::string& payload, const std::string&,
    const std::string& msgId, bool, const std::string&)
{
    auto parsed = platform::json::parse(payload);
    std::vector<GeTuiResultModel> messages;
    // The payload may be an object or a quoted text holding one; messageFrom does the second
    // parse. An unreadable payload leaves the list empty, and the refresh is still requested.
    if (auto message = parsed ? messageFrom(*parsed) : std::nullopt) {
        // The client's message id stands in for a missing item id. It has to be set before
        // storing, because the item id is what both roads compare to recognise a repeat.
        if (isEmptyText(message->item_id))
            message->item_id = msgId;
        messages.push_back(std::move(*message));
    }
    takeInMessages(messages);
    refreshScreens();
}

void AppDelegate::takeInMessages(std::vector<GeTuiResultModel>& messages)
{
    // Stored before any is applied: a re-login reads the message that asked for it.
    DBBusinessUtil::insertGeTuiInfosToDB(messages);
    for (const auto& message : messages) {
        m_takenIn.takeIn(message.item_id.value_or(""));
        if (message.service_type != "6")
            continue;
        if (message.operate_type == "1") {
            // Reason 5 makes ChooseViewController::relogin look up the stored message of service
            // "6" and type "1", which is this one, for the new class name.
            postRelogin(5);
        } else if (message.operate_type == "3" || message.operate_type == "4") {
            auto& session = ParentInfoCenter::sharedParentInfoCenter();
            if (auto child = session.currentChildInfo()) {
                // Operate type "3" gives the child status "2" and type "4" gives "1"; the changed
                // child is then handed back to the session. Without a current child the message is
                // just stored.
                child->status = message.operate_type == "3" ? "2" : "1";
                session.updateCurrentChildInfo(*child);
            }
        }
    }
}

std::string AppDelegate::nextMessageId()
{
    // Two calls can fall in the same millisecond, so the counter keeps their ids apart: 12.5
    // seconds and a first call give "msg-12500-1".
    const auto milliseconds = static_cast<long long>(platform::Date::now().secondsSince1970 * 1000);
    return "msg-" + std::to_string(milliseconds) + "-" + std::to_string(++m_messageCount);
}

}

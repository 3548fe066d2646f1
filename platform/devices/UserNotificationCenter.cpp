/*
 * Keeps the application's notification settings, categories and pending local notifications, and
 * routes remote ones. While the application is not active, a remote notification goes first to the
 * outside service, if one is set, and a click there comes back through respond(). What the service
 * does not show goes to the in-window handlers, as one slice or one at a time. Handlers are copied
 * before they are called, so they may be replaced during the call.
 */
#include "platform/devices/UserNotificationCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Application.h"

#include <algorithm>

namespace platform {

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter center;
    return center;
}

std::string UserNotificationCenter::Settings::description() const
{
    if (!authorized)
        return "not authorized";
    std::string text = "authorized";
    // Alert and Sound without Badge read "authorized alert sound".
    if (options & Alert)
        text += " alert";
    if (options & Badge)
        text += " badge";
    if (options & Sound)
        text += " sound";
    return text;
}

void UserNotificationCenter::requestAuthorization(Options options, AuthorizationCompletion completion)
{
    m_requested = options;
    // A refused request records no options, whatever was asked for; m_requested still keeps the
    // question.
    m_settings = Settings{m_grants, m_grants ? options : 0};
    // The answer is copied into the task, so the completion gets the grant as it stood at the
    // request, and runs after this call has returned.
    if (completion)
        dispatch::mainQueue().async([completion = std::move(completion), granted = m_grants] { completion(granted); });
}

void UserNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories)
{
    m_categories = std::move(categories);
}

const NotificationCategory* UserNotificationCenter::category(const std::string& identifier) const
{
    // The first match wins. The pointer leads into m_categories and is good until the categories
    // are set again.
    for (const auto& category : m_categories)
        if (category.identifier == identifier)
            return &category;
    return nullptr;
}

void UserNotificationCenter::addLocalNotification(UserNotification notification)
{
    // An identifier already pending is replaced in its place, so scheduling the same notification
    // twice leaves one entry and keeps the order.
    for (auto& pending : m_pending) {
        if (pending.identifier == notification.identifier) {
            pending = std::move(notification);
            return;
        }
    }
    m_pending.push_back(std::move(notification));
}

void UserNotificationCenter::removePendingLocalNotifications(const std::vector<std::string>& identifiers)
{
    std::erase_if(m_pending, [&identifiers](const UserNotification& pending) {
        return std::find(identifiers.begin(), identifiers.end(), pending.identifier) != identifiers.end();
    });
}

void UserNotificationCenter::removeAllPendingLocalNotifications()
{
    m_pending.clear();
}

void UserNotificationCenter::present(const UserNotification& notification, std::function<void(Options)> shown)
{
    if (!m_willPresent) {
        // With no handler to decide, the answer is given at once: show nothing.
        if (shown)
            shown(0);
        return;
    }
    // Copied: the handler may replace itself.
    auto handler = m_willPresent;
    handler(notification, [shown = std::move(shown)](Options options) {
        if (shown)
            shown(options);
    });
}

bool UserNotificationCenter::respond(const UserNotification& notification, const std::string& actionIdentifier,
    std::function<void()> done)
{
    // The default and dismiss actions need no category; another action must be offered by the
    // notification's own. When it is not, the result is false and `done` does not run.
    if (actionIdentifier != kDefaultActionIdentifier && actionIdentifier != kDismissActionIdentifier) {
        const NotificationCategory* offered = category(notification.categoryIdentifier);
        if (!offered || std::none_of(offered->actions.begin(), offered->actions.end(),
                            [&](const NotificationAction& action) { return action.identifier == actionIdentifier; }))
            return false;
    }
    auto handler = m_didReceive;
    if (handler)
        handler(notification, actionIdentifier, [done = std::move(done)] {
            if (done)
                done();
        });
    else if (done)
        done();
    return true;
}

void UserNotificationCenter::setNotificationService(std::shared_ptr<NotificationService> service,
    std::function<void()> raiseApplication)
{
    m_service = std::move(service);
    m_raiseApplication = std::move(raiseApplication);
}

void UserNotificationCenter::deliverRemoteNotification(const UserNotification& notification)
{
    if (!showOutside(notification))
        present(notification);
}

void UserNotificationCenter::deliverRemoteNotifications(const std::vector<UserNotification>& notifications)
{
    // Gathers in arrival order what was not shown outside, so the slice handler is called once for
    // the lot instead of once for each.
    std::vector<UserNotification> inWindow;
    for (const auto& notification : notifications)
        if (!showOutside(notification))
            inWindow.push_back(notification);
    if (inWindow.empty())
        return;
    if (auto handler = m_willPresentSlice) {
        handler(inWindow);
        return;
    }
    for (const auto& notification : inWindow)
        present(notification);
}

bool UserNotificationCenter::showOutside(const UserNotification& notification)
{
    auto& app = ui::Application::sharedApplication();
    if (!m_service || app.applicationState() == ui::Application::State::Active)
        return false;
    // Clicked later: the centre the click answers is this one, which lives for the process.
    const bool shown = m_service->show(notification, [this, notification] {
        if (m_raiseApplication)
            m_raiseApplication();
        respond(notification, kDefaultActionIdentifier);
    });
    // The badge counts what the service really showed: from 2, three shown and one refused give 5.
    if (shown)
        app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() + 1);
    return shown;
}

// Assigns a fresh centre over this one, which puts settings, lists, handlers and service back to
// their defaults. The object stays where it is, so references from current() remain valid.
void UserNotificationCenter::reset()
{
    *this = UserNotificationCenter();
}

}

#pragma once

#include "platform/devices/NotificationService.h"
#include "platform/ui/UserNotification.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The phone's notification centre, stand-in: asking for authorisation is recorded and granted,
// the application registers categories and local notifications and is asked, through its
// handlers, how to show a notification in the foreground and what to do with a user's response.
// Tests play the system's side with present() and respond(). Main thread.
class UserNotificationCenter {
public:
    enum AuthorizationOption : unsigned { Badge = 1u << 0, Sound = 1u << 1, Alert = 1u << 2 };
    // Presentation options use the same bits.
    using Options = unsigned;

    // The response of a tap on the notification itself, and of a dismissal.
    static constexpr const char* kDefaultActionIdentifier = "default";
    static constexpr const char* kDismissActionIdentifier = "dismiss";

    using AuthorizationCompletion = std::function<void(bool granted)>;

    // What the user allowed.
    struct Settings {
        bool authorized = false;
        Options options = 0;

        // "authorized alert badge sound", "not authorized".
        std::string description() const;
    };
    using WillPresentHandler = std::function<void(const UserNotification&, std::function<void(Options)> completion)>;
    // Several remote notifications arriving together, all for the window: presented at once.
    using WillPresentSliceHandler = std::function<void(const std::vector<UserNotification>&)>;
    using DidReceiveHandler = std::function<void(const UserNotification&, const std::string& actionIdentifier,
        std::function<void()> completion)>;

    static UserNotificationCenter& current();

    // The completion runs on the main queue with the user's answer (granted unless the system
    // side says otherwise).
    void requestAuthorization(Options options, AuthorizationCompletion completion);
    Settings notificationSettings() const { return m_settings; }
    // The options of the last request; absent when none was made.
    std::optional<Options> requestedAuthorization() const { return m_requested; }

    void setNotificationCategories(std::vector<NotificationCategory> categories);
    const std::vector<NotificationCategory>& notificationCategories() const { return m_categories; }
    const NotificationCategory* category(const std::string& identifier) const;

    void setWillPresentHandler(WillPresentHandler handler) { m_willPresent = std::move(handler); }
    void setWillPresentSliceHandler(WillPresentSliceHandler handler) { m_willPresentSlice = std::move(handler); }
    void setDidReceiveHandler(DidReceiveHandler handler) { m_didReceive = std::move(handler); }

    // A local notification with an identifier already pending replaces it.
    void addLocalNotification(UserNotification notification);
    const std::vector<UserNotification>& pendingLocalNotifications() const { return m_pending; }
    void removePendingLocalNotifications(const std::vector<std::string>& identifiers);
    void removeAllPendingLocalNotifications();

    void setApplicationIconBadgeNumber(int number) { m_badge = number < 0 ? 0 : number; }
    int applicationIconBadgeNumber() const { return m_badge; }

    // System side. A notification arrives while the application is in front: the will-present
    // handler decides the options (none when there is no handler). `shown` gets them.
    void present(const UserNotification& notification, std::function<void(Options)> shown = {});
    // The user answered a notification: the default, dismiss, or an action of its category. False
    // (and no handler call) for an action the category does not offer.
    bool respond(const UserNotification& notification, const std::string& actionIdentifier,
        std::function<void()> done = {});

    // System side. Remote notifications are shown outside the application by this service, whose
    // click first brings the application to the front (`raiseApplication`). None: they are not.
    void setNotificationService(std::shared_ptr<NotificationService> service, std::function<void()> raiseApplication);
    bool hasNotificationService() const { return m_service != nullptr; }
    // A remote notification arrives. Not active, the service shows it, the icon's badge grows by
    // one, and its click raises the application and answers the response handler with the default
    // action. Active, or where nothing can show it outside (no service, or the service refused
    // it), the will-present handler has it: a push is never lost for want of a desktop service.
    void deliverRemoteNotification(const UserNotification& notification);
    // Several arriving together, each as above, except that those the window has go to the
    // will-present slice handler in one call when there is one (else to the will-present handler
    // one by one).
    void deliverRemoteNotifications(const std::vector<UserNotification>& notifications);

    // System side: what the user answers the next authorisation requests.
    void setAuthorizationAnswer(bool granted) { m_grants = granted; }

    // Back to a fresh centre (tests).
    void reset();

private:
    // Not active, the service shows it (the badge grows by one); false when it is the window's.
    bool showOutside(const UserNotification& notification);

    std::optional<Options> m_requested;
    Settings m_settings;
    bool m_grants = true;
    std::vector<NotificationCategory> m_categories;
    std::vector<UserNotification> m_pending;
    WillPresentHandler m_willPresent;
    WillPresentSliceHandler m_willPresentSlice;
    DidReceiveHandler m_didReceive;
    std::shared_ptr<NotificationService> m_service;
    std::function<void()> m_raiseApplication;
    int m_badge = 0;
};

}

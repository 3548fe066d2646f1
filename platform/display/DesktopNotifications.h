#pragma once

#include "platform/devices/NotificationService.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace platform::display {

// The desktop's notification service (freedesktop notifications on the session bus, through
// libnotify). A notification shows the title and the body, carries the payload of its user info
// as the hint "payload", and offers its default action, the click. It never expires: the daemon
// keeps it until the person acts on it. A click is answered for as long as the client runs, also
// from a daemon's list of closed notifications where the daemon still sends it. The service's
// signals arrive on GLib's main context, which the run loop serves from then on. Main thread.
class DesktopNotifications : public NotificationService, public std::enable_shared_from_this<DesktopNotifications> {
public:
    // The clicks answered: the latest notifications, as many as the client keeps push messages.
    static constexpr std::size_t kAnswered = 50;

    // Connected to the service under the application's name, or nullptr with the reason in
    // `why` (no session bus, or no notification service on it).
    static std::shared_ptr<DesktopNotifications> connect(const std::string& applicationName, std::string& why);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool show(const UserNotification& notification, std::function<void()> activated) override;

    // The count on the application's launcher entry, for docks that show one (0 hides it).
    void showBadge(long count);

private:
    struct Shown {
        std::uint32_t id = 0;
        std::function<void()> activated;
    };

    explicit DesktopNotifications(GDBusConnection* bus);
    void answerActions();
    void actionInvoked(std::uint32_t id, const std::string& action);

    GDBusConnection* m_bus;
    unsigned m_actionSubscription = 0;
    std::deque<Shown> m_shown;
};

}

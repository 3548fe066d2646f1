#pragma once

#include "platform/devices/NotificationService.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::display {

// The desktop's notification service (freedesktop notifications on the session bus, through
// libnotify). A notification shows the title and the body, carries the payload of its user info
// as the hint "payload", and offers its default action, the click. The service's signals arrive
// on GLib's main context, which the run loop serves from then on. Main thread.
class DesktopNotifications : public NotificationService, public std::enable_shared_from_this<DesktopNotifications> {
public:
    // Connected to the service under the application's name, or nullptr with the reason in
    // `why` (no session bus, or no notification service on it).
    static std::shared_ptr<DesktopNotifications> connect(const std::string& applicationName, std::string& why);
    ~DesktopNotifications() override;
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    bool show(const UserNotification& notification, std::function<void()> activated) override;

    // The count on the application's launcher entry, for docks that show one (0 hides it).
    void showBadge(long count);

    // Notifications shown and not yet closed.
    std::size_t openCount() const { return m_open.size(); }

private:
    struct Open;

    DesktopNotifications() = default;
    void forget(const Open* open);

    std::vector<std::unique_ptr<Open>> m_open;
};

}

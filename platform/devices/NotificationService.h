#pragma once

#include "platform/ui/UserNotification.h"

#include <functional>

namespace platform {

// Where the system shows notifications outside the application: a desktop's notification
// service. The notification centre hands it the remote notifications that arrive while the
// application is not in front.
class NotificationService {
public:
    virtual ~NotificationService() = default;

    // Shows the notification; `activated` runs on the main thread when the person clicks it.
    // False when the service did not take it.
    virtual bool show(const UserNotification& notification, std::function<void()> activated) = 0;
};

}

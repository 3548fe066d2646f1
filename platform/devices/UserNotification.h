#pragma once

#include "platform/json/Json.h"

#include <string>
#include <vector>

namespace platform {

// A choice offered with a notification of a category.
struct NotificationAction {
    std::string identifier;
    std::string title;
    // Opens the application when chosen.
    bool foreground = false;
    bool destructive = false;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
};

// One notification, remote or local.
struct UserNotification {
    std::string identifier;
    std::string categoryIdentifier;
    std::string title;
    std::string body;
    Json userInfo = Json::object();
    // For a local one: seconds from scheduling until it fires.
    double fireAfterSeconds = 0;
};

}

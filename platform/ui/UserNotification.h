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
    // Asks for the device to be unlocked first.
    bool authenticationRequired = false;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    // Identifiers of the intents the category answers.
    std::vector<std::string> intentIdentifiers{};
    // Dismissing a notification of this category is reported as an action of its own.
    bool customDismissAction = false;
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

#pragma once

#include <string>

namespace platform::ui {

// Why a page load failed; codes follow the phone's URL loading error domain.
struct WebError {
    static constexpr int kCancelled = -999;
    static constexpr int kBadURL = -1000;
    static constexpr int kTimedOut = -1001;
    static constexpr int kUnsupportedURL = -1002;
    static constexpr int kCannotFindHost = -1003;
    static constexpr int kCannotConnectToHost = -1004;
    static constexpr int kNetworkConnectionLost = -1005;
    static constexpr int kBadServerResponse = -1011;
    static constexpr int kFileDoesNotExist = -1100;
    static constexpr int kNoPermissionsToReadFile = -1102;
    static constexpr int kSecureConnectionFailed = -1200;
    static constexpr int kUnknown = -1;

    int code = kUnknown;
    // The reply's status when the server refused the page (404, 500...), else 0.
    long status = 0;
    std::string description;
    // The page on screen went with the failure (its web process ended): nothing of it is left to read.
    bool pageLost = false;
};

}

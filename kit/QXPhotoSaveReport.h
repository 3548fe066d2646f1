#pragma once

#include <functional>
#include <string>

namespace vq {

// The photo browser reports saved class-circle photos to the server through the class circle,
// which sits above the kit: the class circle hands its request in here when the client starts.
class QXPhotoSaveReport {
public:
    using Reporter = std::function<void(const std::string& imageMd5)>;

    static void setReporter(Reporter reporter);
    static bool hasReporter();
    // Any thread. Without a reporter nothing is sent.
    static void report(const std::string& imageMd5);
};

}

#pragma once

#include "platform/devices/JsonLinesRecorder.h"

#include <string>

namespace platform {

// The in-app issue-report client: started with its key and how the user calls it up, told whether
// to track network traffic and given user data to attach. Records to "issue-reports.jsonl" under
// the caches. The key never goes in, only that one was set; user data whose name says it is a
// secret (token, password, secret, key) goes in as "<redacted>".
class IssueReporter {
public:
    enum class InvocationMode { None, Shake, Screenshot, FloatingButton };

    static constexpr const char* kFileName = "issue-reports.jsonl";

    IssueReporter();

    // False when the key is empty.
    bool start(const std::string& appKey, InvocationMode mode);
    bool isStarted() const { return m_started; }
    InvocationMode invocationMode() const { return m_mode; }

    void setNetworkTracking(bool enabled);
    bool isNetworkTracking() const { return m_networkTracking; }

    void setUserData(const std::string& name, const std::string& value);

private:
    JsonLinesRecorder m_recorder;
    bool m_started = false;
    InvocationMode m_mode = InvocationMode::None;
    bool m_networkTracking = false;
};

}

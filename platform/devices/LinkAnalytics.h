#pragma once

#include "platform/devices/JsonLinesRecorder.h"

#include <string>

namespace platform {

// The second analytics client: started with an application id, it is handed the addresses the
// application was opened with. Records to "link-analytics.jsonl" under the caches; addresses go in
// without their query, credentials or fragment, which may carry tokens.
class LinkAnalytics {
public:
    static constexpr const char* kFileName = "link-analytics.jsonl";

    LinkAnalytics();

    // False when the id is empty.
    bool start(const std::string& appId);
    bool isStarted() const { return m_started; }

    // True when recorded (started, and an address given).
    bool handleOpenUrl(const std::string& url);

private:
    JsonLinesRecorder m_recorder;
    bool m_started = false;
};

}

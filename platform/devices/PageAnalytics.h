#pragma once

#include "platform/devices/JsonLinesRecorder.h"

#include <map>
#include <string>

namespace platform {

// Usage analytics by page: started with the application key and a channel, then each screen says
// when it begins and ends. Records to "analytics.jsonl" under the caches; the key itself never
// goes in, only that one was set. Main thread.
class PageAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    PageAnalytics();

    // False when the key is empty.
    bool start(const std::string& appKey, const std::string& channel);
    bool isStarted() const { return m_started; }

    void beginPage(const std::string& name);
    // Records the time on the page; an end without a begin is dropped.
    void endPage(const std::string& name);

private:
    JsonLinesRecorder m_recorder;
    bool m_started = false;
    std::map<std::string, double> m_begun;
};

}

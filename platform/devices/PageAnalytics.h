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

    struct Configuration {
        std::string appKey;
        std::string channelId;
        // When the records go to the service: 0 at once, 1 in one batch per launch.
        int reportPolicy = 0;
        // Whether the client catches the application's crashes and reports them too.
        bool crashReportEnabled = true;
    };

    PageAnalytics();

    // False when the key is empty.
    bool start(const Configuration&);
    bool isStarted() const { return m_started; }
    const Configuration& configuration() const { return m_configuration; }

    // The version every later page record carries.
    void setAppVersion(std::string version);
    const std::string& appVersion() const { return m_appVersion; }
    // Whether pages seen while the application is in the background are recorded; off by default.
    void setBackgroundTaskEnabled(bool enabled);
    bool isBackgroundTaskEnabled() const { return m_backgroundTaskEnabled; }

    void beginPage(const std::string& name);
    // Records the time on the page; an end without a begin is dropped.
    void endPage(const std::string& name);

private:
    bool recordsNow() const;

    JsonLinesRecorder m_recorder;
    Configuration m_configuration;
    std::string m_appVersion;
    bool m_backgroundTaskEnabled = false;
    bool m_started = false;
    std::map<std::string, double> m_begun;
};

}

/*
 * Records page visits as JSON lines: beginPage keeps a clock reading under the page's name, and
 * endPage takes it out again to record the seconds between. No page is recorded until start has
 * accepted a key.
 */
#include "platform/devices/PageAnalytics.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

namespace platform {

PageAnalytics::PageAnalytics() : m_recorder(kFileName)
{
}

bool PageAnalytics::start(const Configuration& configuration)
{
    // A refused call changes nothing, so an earlier successful start stays in force.
    if (configuration.appKey.empty())
        return false;
    m_configuration = configuration;
    m_started = true;
    m_recorder.record({{"event", "start"}, {"key_set", true}, {"channel", configuration.channelId},
        {"report_policy", configuration.reportPolicy}, {"crash_reports", configuration.crashReportEnabled}});
    return true;
}

void PageAnalytics::setAppVersion(std::string version)
{
    m_appVersion = std::move(version);
}

void PageAnalytics::setBackgroundTaskEnabled(bool enabled)
{
    m_backgroundTaskEnabled = enabled;
}

bool PageAnalytics::recordsNow() const
{
    return m_started
        && (m_backgroundTaskEnabled || ui::Application::sharedApplication().applicationState() != ui::Application::State::Background);
}

void PageAnalytics::beginPage(const std::string& name)
{
    if (!recordsNow() || name.empty())
        return;
    // Beginning a page again before its end replaces the reading, so the time counts from the
    // latest begin.
    m_begun[name] = Clock::shared().now();
    m_recorder.record({{"event", "page_begin"}, {"page", name}, {"version", m_appVersion}});
}

void PageAnalytics::endPage(const std::string& name)
{
    if (!recordsNow())
        return;
    auto begun = m_begun.find(name);
    if (begun == m_begun.end()) {
        Log::write("analytics: page end without a begin dropped");
        return;
    }
    // A page begun at 100 and ended at 112.5 records 12.5 seconds. The reading is then erased, so
    // a second end is dropped.
    const double seconds = Clock::shared().now() - begun->second;
    m_begun.erase(begun);
    m_recorder.record({{"event", "page_end"}, {"page", name}, {"seconds", seconds}, {"version", m_appVersion}});
}

}

#include "platform/devices/PageAnalytics.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

namespace platform {

PageAnalytics::PageAnalytics() : m_recorder(kFileName)
{
}

bool PageAnalytics::start(const std::string& appKey, const std::string& channel)
{
    if (appKey.empty())
        return false;
    m_started = true;
    m_recorder.record({{"event", "start"}, {"key_set", true}, {"channel", channel}});
    return true;
}

void PageAnalytics::beginPage(const std::string& name)
{
    if (!m_started || name.empty())
        return;
    m_begun[name] = Clock::shared().now();
    m_recorder.record({{"event", "page_begin"}, {"page", name}});
}

void PageAnalytics::endPage(const std::string& name)
{
    if (!m_started)
        return;
    auto begun = m_begun.find(name);
    if (begun == m_begun.end()) {
        Log::write("analytics: page end without a begin dropped");
        return;
    }
    const double seconds = Clock::shared().now() - begun->second;
    m_begun.erase(begun);
    m_recorder.record({{"event", "page_end"}, {"page", name}, {"seconds", seconds}});
}

}

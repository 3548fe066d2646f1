/*
 * Records the application's start and the addresses it was opened with, refusing addresses until
 * start has accepted a non-empty id.
 */
#include "platform/devices/LinkAnalytics.h"

#include "platform/foundation/Log.h"

namespace platform {

LinkAnalytics::LinkAnalytics() : m_recorder(kFileName)
{
}

bool LinkAnalytics::start(const std::string& appId)
{
    if (appId.empty())
        return false;
    m_started = true;
    // The id itself is left out; only its presence is recorded.
    m_recorder.record({{"event", "start"}, {"app_id_set", true}});
    return true;
}

bool LinkAnalytics::handleOpenUrl(const std::string& url)
{
    if (!m_started || url.empty())
        return false;
    return m_recorder.record({{"event", "open_url"}, {"url", Log::redactedUrl(url)}});
}

}

/*
 * Writes the issue-report client's calls as JSON lines through one recorder. User data given
 * before a successful start is dropped, and a repeated start replaces the mode and records another
 * line.
 */
#include "platform/devices/IssueReporter.h"

#include "platform/foundation/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace platform {

namespace {

const char* modeName(IssueReporter::InvocationMode mode)
{
    switch (mode) {
    case IssueReporter::InvocationMode::None: return "none";
    case IssueReporter::InvocationMode::Shake: return "shake";
    case IssueReporter::InvocationMode::Screenshot: return "screenshot";
    case IssueReporter::InvocationMode::FloatingButton: return "floating_button";
    }
    return "none";
}

bool namesASecret(std::string name)
{
    // The lambda takes an unsigned char because std::tolower is undefined for the negative values
    // a plain char may hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static constexpr std::array<const char*, 5> kWords = {"token", "password", "secret", "key", "cookie"};
    // A word counts anywhere in the name: "AuthToken" matches through "token", and "keyboard"
    // through "key".
    return std::any_of(kWords.begin(), kWords.end(), [&name](const char* word) { return name.find(word) != std::string::npos; });
}

}

IssueReporter::IssueReporter() : m_recorder(kFileName)
{
}

bool IssueReporter::start(const std::string& appKey, InvocationMode mode)
{
    if (appKey.empty())
        return false;
    m_started = true;
    m_mode = mode;
    m_recorder.record({{"event", "start"}, {"key_set", true}, {"invocation", modeName(mode)}});
    return true;
}

void IssueReporter::setNetworkTracking(bool enabled)
{
    // Kept even before the start, but a setting made then leaves no line, as start does not record
    // it.
    m_networkTracking = enabled;
    if (m_started)
        m_recorder.record({{"event", "network_tracking"}, {"enabled", enabled}});
}

void IssueReporter::setUserData(const std::string& name, const std::string& value)
{
    if (!m_started)
        return;
    m_recorder.record({{"event", "user_data"}, {"name", name},
        {"value", namesASecret(name) ? std::string("<redacted>") : Log::sanitized(value)}});
}

}

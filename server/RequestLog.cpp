/*
 * Keeps a bounded history of requests behind one mutex. Appending trims the body, adds the entry
 * and drops older data under the lock, then notifies the observer. Lookups return copies, which
 * stay valid after later appends or a clear. m_keptBodyBytes must equal the sum of the stored body
 * sizes, so any change to one needs the other.
 */
#include "server/RequestLog.h"

#include <algorithm>

#include <strings.h>

namespace vq::server {

std::optional<std::string> LoggedRequest::queryValue(const std::string& name) const
{
    for (const auto& [key, value] : query) {
        if (key == name)
            return value;
    }
    return std::nullopt;
}

std::optional<std::string> LoggedRequest::headerValue(const std::string& name) const
{
    for (const auto& [key, value] : headers) {
        // Header names match without regard to case; the first match wins.
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    }
    return std::nullopt;
}

void RequestLog::setObserver(std::function<void()> observer)
{
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

void RequestLog::append(LoggedRequest request)
{
    // A caller that already cut the body can pass the larger original size, and it is kept.
    request.bodySize = std::max(request.bodySize, request.body.size());
    if (request.body.size() > m_limits.bodyBytes) {
        request.body.resize(m_limits.bodyBytes);
        request.body.shrink_to_fit();
    }
    std::function<void()> observer;
    {
        std::lock_guard lock(m_mutex);
        m_keptBodyBytes += request.body.size();
        m_entries.push_back(std::move(request));
        dropOldestUntilWithinLimits();
        // Copied here and called after the lock is released, so an observer can read the log
        // without deadlocking on the mutex.
        observer = m_observer;
    }
    if (observer)
        observer();
}

// The caller holds m_mutex. Whole entries go first, then bodies from the oldest on: with a total
// limit of 10, bodies of 6 and 5 become 0 and 5, and both entries stay.
void RequestLog::dropOldestUntilWithinLimits()
{
    while (m_entries.size() > m_limits.entries) {
        m_keptBodyBytes -= m_entries.front().body.size();
        m_entries.pop_front();
    }
    for (auto& entry : m_entries) {
        if (m_keptBodyBytes <= m_limits.totalBodyBytes)
            break;
        m_keptBodyBytes -= entry.body.size();
        // Swapping with a new string releases the memory, which clear() may keep.
        std::string().swap(entry.body);
    }
}

std::vector<LoggedRequest> RequestLog::entries() const
{
    std::lock_guard lock(m_mutex);
    return {m_entries.begin(), m_entries.end()};
}

std::vector<LoggedRequest> RequestLog::entriesFor(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<LoggedRequest> found;
    for (const auto& entry : m_entries) {
        if (entry.path == path)
            found.push_back(entry);
    }
    return found;
}

std::optional<LoggedRequest> RequestLog::last(const std::string& path) const
{
    std::lock_guard lock(m_mutex);
    // Searched from the back, so the newest match is returned.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->path == path)
            return *it;
    }
    return std::nullopt;
}

std::size_t RequestLog::size() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

std::size_t RequestLog::keptBodyBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_keptBodyBytes;
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_keptBodyBytes = 0;
}

}

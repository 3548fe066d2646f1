#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vq::server {

struct LoggedRequest {
    using Pairs = std::vector<std::pair<std::string, std::string>>;

    std::string method;
    std::string path;
    Pairs query;  // decoded, in arrival order
    std::string body;  // the first RequestLog::Limits::bodyBytes of it at most; empty once dropped
    std::size_t bodySize = 0;  // as it arrived
    Pairs headers;

    // The first query parameter of that name.
    std::optional<std::string> queryValue(const std::string& name) const;
    std::optional<std::string> headerValue(const std::string& name) const;
};

// The requests the server saw, in arrival order; tests read it. Kept in memory only, so it keeps
// bounded amounts: the first part of each body, bodies up to a total (the oldest bodies go first)
// and a number of entries (the oldest go first).
class RequestLog {
public:
    struct Limits {
        std::size_t bodyBytes = 1024 * 1024;
        std::size_t totalBodyBytes = 32 * 1024 * 1024;
        std::size_t entries = 20000;
    };

    RequestLog() = default;
    explicit RequestLog(Limits limits) : m_limits(limits) {}

    // Called on the server's thread after each new entry (a test wakes its main loop with it).
    void setObserver(std::function<void()>);
    const Limits& limits() const { return m_limits; }

    void append(LoggedRequest);
    std::vector<LoggedRequest> entries() const;
    std::vector<LoggedRequest> entriesFor(const std::string& path) const;
    std::optional<LoggedRequest> last(const std::string& path) const;
    std::size_t size() const;
    // The body bytes the log holds.
    std::size_t keptBodyBytes() const;
    void clear();

private:
    void dropOldestUntilWithinLimits();

    const Limits m_limits{};
    mutable std::mutex m_mutex;
    std::deque<LoggedRequest> m_entries;
    std::size_t m_keptBodyBytes = 0;
    std::function<void()> m_observer;
};

}

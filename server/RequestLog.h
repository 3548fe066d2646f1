#pragma once

#include <cstddef>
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
    std::string body;
    Pairs headers;

    // The first query parameter of that name.
    std::optional<std::string> queryValue(const std::string& name) const;
    std::optional<std::string> headerValue(const std::string& name) const;
};

// Every request the server saw, in arrival order; tests read it. Kept in memory only.
class RequestLog {
public:
    // Called on the server's thread after each new entry (a test wakes its main loop with it).
    void setObserver(std::function<void()>);

    void append(LoggedRequest);
    std::vector<LoggedRequest> entries() const;
    std::vector<LoggedRequest> entriesFor(const std::string& path) const;
    std::optional<LoggedRequest> last(const std::string& path) const;
    std::size_t size() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LoggedRequest> m_entries;
    std::function<void()> m_observer;
};

}

#include "server/PushChannel.h"

#include <algorithm>

namespace vq::server {

namespace {

// How often a waiting poll looks at its abandon condition.
constexpr std::chrono::milliseconds kCheckInterval{20};

}

bool PushChannel::send(const std::string& alias, std::string payload)
{
    if (alias.empty() || alias.size() > kMaxAliasLength || payload.size() > kMaxPayloadBytes)
        return false;
    {
        std::lock_guard lock(m_mutex);
        auto& queue = m_queues[alias];
        if (queue.size() >= kMaxQueued)
            return false;
        queue.push_back(std::move(payload));
    }
    m_arrived.notify_all();
    return true;
}

void PushChannel::setMaxWaitingPolls(std::size_t most)
{
    std::lock_guard lock(m_mutex);
    m_maxWaitingPolls = most;
}

std::vector<std::string> PushChannel::take(const std::string& alias, std::chrono::milliseconds wait,
    const std::function<bool()>& abandon)
{
    return this->wait(alias, wait, abandon).value_or(std::vector<std::string>());
}

std::optional<std::vector<std::string>> PushChannel::wait(const std::string& alias, std::chrono::milliseconds wait,
    const std::function<bool()>& abandon)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(m_mutex);
    if (m_polls.size() >= m_maxWaitingPolls && !m_polls.count(alias))
        return std::nullopt;
    const auto poll = ++m_lastPoll;
    m_polls[alias] = poll;
    m_arrived.notify_all();
    const auto done = [&](std::vector<std::string> taken) {
        if (auto mine = m_polls.find(alias); mine != m_polls.end() && mine->second == poll)
            m_polls.erase(mine);
        return taken;
    };
    for (;;) {
        // Superseded: a newer poll took over (and may be gone already).
        if (const auto newest = m_polls.find(alias); newest == m_polls.end() || newest->second != poll)
            return std::vector<std::string>();
        auto found = m_queues.find(alias);
        if (found != m_queues.end() && !found->second.empty()) {
            std::vector<std::string> taken(std::make_move_iterator(found->second.begin()),
                std::make_move_iterator(found->second.end()));
            m_queues.erase(found);
            return done(std::move(taken));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || (abandon && abandon()))
            return done(std::vector<std::string>());
        m_arrived.wait_for(lock, std::min<std::chrono::steady_clock::duration>(deadline - now, kCheckInterval));
    }
}

std::size_t PushChannel::queued(const std::string& alias) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_queues.find(alias);
    return found == m_queues.end() ? 0 : found->second.size();
}

bool PushChannel::isPolled(const std::string& alias) const
{
    std::lock_guard lock(m_mutex);
    return m_polls.count(alias) > 0;
}

}

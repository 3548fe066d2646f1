/*
 * Holds queues of payloads by alias and lets polls wait for them. One mutex guards queues, polls
 * and family counts, and one condition variable wakes the waiting polls. A poll registers under
 * its alias with a rising number and leaves as soon as that entry is gone or carries another
 * number; this is how a newer poll replaces it. Otherwise it returns with the whole queue, or
 * empty at the deadline or when abandoned.
 */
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
    // Waiters of different aliases share the condition variable, so waking just one could wake the
    // wrong one.
    m_arrived.notify_all();
    return true;
}

void PushChannel::setMaxWaitingPolls(std::size_t most)
{
    std::lock_guard lock(m_mutex);
    m_maxWaitingPolls = most;
}

void PushChannel::setMaxWaitingPollsPerFamily(std::size_t most)
{
    std::lock_guard lock(m_mutex);
    m_maxWaitingPollsPerFamily = most;
}

// The alias serves as its own family here, and a refused poll looks like an empty one.
std::vector<std::string> PushChannel::take(const std::string& alias, std::chrono::milliseconds wait,
    const std::function<bool()>& abandon)
{
    return this->wait(alias, alias, wait, abandon).value_or(std::vector<std::string>());
}

// Needs the mutex held. The family count is lowered first because the name is read from the entry
// about to be erased.
void PushChannel::forgetLocked(std::map<std::string, Poll>::iterator poll)
{
    if (const auto family = m_familyPolls.find(poll->second.family); family != m_familyPolls.end() && --family->second == 0)
        m_familyPolls.erase(family);
    m_polls.erase(poll);
}

std::optional<std::vector<std::string>> PushChannel::wait(const std::string& alias, const std::string& family,
    std::chrono::milliseconds wait, const std::function<bool()>& abandon)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::unique_lock lock(m_mutex);
    // A poll that replaces an older one of its alias takes over its place, so the family limit is
    // not applied to it.
    if (const auto older = m_polls.find(alias); older != m_polls.end())
        forgetLocked(older);
    else if (m_familyPolls[family] >= m_maxWaitingPollsPerFamily)
        return std::nullopt;
    if (m_polls.size() >= m_maxWaitingPolls && !m_polls.empty()) {
        // Numbers only rise, so the lowest is the oldest: with a limit of 2 and polls 4 and 7
        // waiting, the newcomer turns out 4.
        const auto oldest = std::min_element(m_polls.begin(), m_polls.end(),
            [](const auto& a, const auto& b) { return a.second.number < b.second.number; });
        forgetLocked(oldest);
    }
    const auto poll = ++m_lastPoll;
    m_polls[alias] = Poll{poll, family};
    ++m_familyPolls[family];
    // Lets a replaced poll notice at once instead of at its next check.
    m_arrived.notify_all();
    const auto done = [&](std::vector<std::string> taken) {
        if (auto mine = m_polls.find(alias); mine != m_polls.end() && mine->second.number == poll)
            forgetLocked(mine);
        return taken;
    };
    for (;;) {
        // Superseded or made room for: a newer poll took over (and may be gone already).
        if (const auto newest = m_polls.find(alias); newest == m_polls.end() || newest->second.number != poll)
            return std::vector<std::string>();
        // The queue is looked at before the deadline, so a wait of zero still collects what is
        // there. Payloads are moved out and the queue erased, so they are handed over once.
        auto found = m_queues.find(alias);
        if (found != m_queues.end() && !found->second.empty()) {
            std::vector<std::string> taken(std::make_move_iterator(found->second.begin()),
                std::make_move_iterator(found->second.end()));
            m_queues.erase(found);
            return done(std::move(taken));
        }
        const auto now = std::chrono::steady_clock::now();
        // The abandon condition runs with the mutex held and should be quick, since senders wait
        // meanwhile.
        if (now >= deadline || (abandon && abandon()))
            return done(std::vector<std::string>());
        // Sleeps for at most 20 ms, as nothing signals a change of the abandon condition. The
        // mutex is released during the sleep, which lets senders in.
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

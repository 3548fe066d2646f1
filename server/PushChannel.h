#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq::server {

// The push service's stand-in: one queue of payloads per alias. Senders append; a device's long
// poll takes everything queued for its alias, waiting a bounded time for the first payload.
class PushChannel {
public:
    // Caps the number of payloads one alias may have waiting, so an absent device costs bounded memory.
    static constexpr std::size_t kMaxQueued = 256;
    // What the push service accepts: longer aliases and larger payloads are refused.
    static constexpr std::size_t kMaxAliasLength = 128;
    static constexpr std::size_t kMaxPayloadBytes = 4096;
    // Polls one family (a token's holder) may have waiting at once, one per alias it polls: past
    // it that family's next poll is turned away, and nobody else's.
    static constexpr std::size_t kMaxWaitingPollsPerFamily = 8;
    // Polls waiting at once, all families together: each holds a worker of the server, which must
    // keep workers for every other route (see WorkerPool). Past it the oldest waiting poll is
    // answered empty to make room, so a crowd of families never turns another away: the device
    // polls again and what was queued meanwhile waits for it.
    static constexpr std::size_t kMaxWaitingPolls = 256;

    // Tests lower the ceilings to reach them with a few polls.
    void setMaxWaitingPolls(std::size_t most);
    void setMaxWaitingPollsPerFamily(std::size_t most);

    // False when the alias is empty or too long, the payload too large or the alias's queue full
    // (the payload is not kept).
    bool send(const std::string& alias, std::string payload);
    // Returns what is queued for the alias, waiting up to `wait` for something to arrive; stops
    // early (with whatever there is) once `abandon` says so. A device polls one alias once at a
    // time: a newer poll of the alias releases an older one still waiting, empty, so a poll the
    // device gave up on never swallows what comes next. Absent, at once, when the family already
    // has its ceiling of waiting polls (a poll of an alias already waiting takes its place).
    std::optional<std::vector<std::string>> wait(const std::string& alias, const std::string& family,
        std::chrono::milliseconds wait, const std::function<bool()>& abandon);
    // The same for callers that treat a poll refused as an empty answer, the alias its own family.
    std::vector<std::string> take(const std::string& alias, std::chrono::milliseconds wait,
        const std::function<bool()>& abandon);
    std::size_t queued(const std::string& alias) const;
    // True while a poll of the alias waits.
    bool isPolled(const std::string& alias) const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::map<std::string, std::deque<std::string>> m_queues;
    struct Poll {
        std::uint64_t number = 0;
        std::string family;
    };
    void forgetLocked(std::map<std::string, Poll>::iterator);

    // alias -> its newest waiting poll.
    std::map<std::string, Poll> m_polls;
    std::map<std::string, std::size_t> m_familyPolls;
    std::uint64_t m_lastPoll = 0;
    std::size_t m_maxWaitingPolls = kMaxWaitingPolls;
    std::size_t m_maxWaitingPollsPerFamily = kMaxWaitingPollsPerFamily;
};

}

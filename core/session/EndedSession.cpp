/*
 * Holds at most one token behind a mutex: keeping one replaces the last, taking it empties the
 * slot.
 */
#include "core/session/EndedSession.h"

#include <mutex>
#include <utility>

namespace vq {

namespace {

std::mutex& endedSessionMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& endedSessionToken()
{
    static std::optional<std::string> token;
    return token;
}

}

void keepEndedSessionToken(std::optional<std::string> token)
{
    std::lock_guard lock(endedSessionMutex());
    endedSessionToken() = std::move(token);
}

std::optional<std::string> takeEndedSessionToken()
{
    std::lock_guard lock(endedSessionMutex());
    // Reading and clearing share one lock, so of two threads taking at once only one gets the
    // token.
    return std::exchange(endedSessionToken(), std::nullopt);
}

}

/*
 * Hands out a random text per session token and camera, and finds it again from either side
 * through two maps kept in step under one mutex. grantFor fills both maps, tokenOf reads the one
 * keyed by grant, and admits adds the check that the session is live. Entries are not removed, so
 * an ended session's grant is still found and isLive is what turns it away.
 */
#include "server/StreamGrants.h"

#include <cstdio>
#include <random>

namespace vq::server {

namespace {

// 128 bits from the system's random source: a grant cannot be guessed from another.
std::string freshGrant()
{
    std::random_device source;
    std::string text;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
        text += part;
    }
    return text;
}

}

std::string StreamGrants::grantFor(const std::string& token, const std::string& camera)
{
    std::lock_guard lock(m_mutex);
    const auto holder = std::make_pair(token, camera);
    if (const auto found = m_byHolder.find(holder); found != m_byHolder.end())
        return found->second;
    std::string grant = freshGrant();
    // On a repeat, emplace would keep the earlier holder and this session's grant would lead to
    // another one.
    while (m_byGrant.count(grant))
        grant = freshGrant();
    m_byHolder.emplace(holder, grant);
    m_byGrant.emplace(grant, holder);
    return grant;
}

std::optional<std::string> StreamGrants::tokenOf(const std::string& grant, const std::string& camera) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_byGrant.find(grant);
    // A grant of another camera gets the same answer as an unknown one.
    if (found == m_byGrant.end() || found->second.second != camera)
        return std::nullopt;
    return found->second.first;
}

bool StreamGrants::admits(const AccessTokens& tokens, const std::string& grant, const std::string& camera) const
{
    const auto token = tokenOf(grant, camera);
    return token && tokens.isLive(*token);
}

std::string StreamGrants::granted(const std::string& address, const std::string& grant)
{
    return address + (address.find('?') == std::string::npos ? "?" : "&") + kQueryKey + "=" + grant;
}

}

#pragma once

#include "server/AccessTokens.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vq::server {

// What lets a session reach what its own lists handed it by a plain address (no token in it): the
// camera list hands a grant per camera it lists, carried in the stream's addresses and the cover's
// id, the attendance records one per photo; those paths serve only a grant of what they serve. The
// grant names its session, so an ended session's addresses stop answering. Any thread.
class StreamGrants {
public:
    // The query member that carries a grant.
    static constexpr const char* kQueryKey = "grant";

    // The grant of the session for the camera (or photo): the same one each time that session lists it.
    std::string grantFor(const std::string& token, const std::string& camera);
    // The session a grant was handed to for the camera; none for an unknown grant or another camera.
    std::optional<std::string> tokenOf(const std::string& grant, const std::string& camera) const;
    // True for a grant of the camera handed to a session that is still live.
    bool admits(const AccessTokens&, const std::string& grant, const std::string& camera) const;

    // The address with the grant added to its query.
    static std::string granted(const std::string& address, const std::string& grant);

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_byHolder;
    std::map<std::string, std::pair<std::string, std::string>> m_byGrant;
};

}

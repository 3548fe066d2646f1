#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace vq::server {

// What lets a camera's stream be watched: the camera list hands each session a grant per camera it
// lists, carried in the stream's addresses, and the stream paths serve only a grant of that
// camera. The grant names its session, so an ended session's addresses stop playing. Any thread.
class StreamGrants {
public:
    // The query member that carries a grant.
    static constexpr const char* kQueryKey = "grant";

    // The grant of the session for the camera: the same one each time that session lists it.
    std::string grantFor(const std::string& token, const std::string& camera);
    // The session a grant was handed to for the camera; none for an unknown grant or another camera.
    std::optional<std::string> tokenOf(const std::string& grant, const std::string& camera) const;

    // The address with the grant added to its query.
    static std::string granted(const std::string& address, const std::string& grant);

private:
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, std::string>, std::string> m_byHolder;
    std::map<std::string, std::pair<std::string, std::string>> m_byGrant;
};

}

#pragma once

#include <httplib.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace vq::server {

// The access tokens the server has handed out, and the check every "/vq/" route but the
// sign-in road makes.
class AccessTokens {
public:
    static constexpr const char* kRejectedCode = "10100001";
    static constexpr const char* kRejectedMessage = "登录已失效，请重新登录";

    void add(const std::string& token);
    void remove(const std::string& token);
    bool contains(const std::string& token) const;
    // Later requests with the token get the session-ending code ("10100001", "10100002" or
    // "10100003") instead of their route: an expired token, a session taken over elsewhere.
    void endSession(const std::string& token, const std::string& errorCode);

    // True when the request carries a known `access_token` (query, form or JSON body);
    // otherwise writes the session-ended envelope and answers false.
    bool check(const httplib::Request&, httplib::Response&) const;

    // A parameter as the client sends it: in the query for GET and DELETE, in the JSON body otherwise.
    static std::optional<std::string> parameter(const httplib::Request&, const std::string& name);

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_tokens;
    std::map<std::string, std::string> m_endedSessions;
};

}

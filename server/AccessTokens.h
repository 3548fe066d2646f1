#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vq::server {

// The access tokens the server has handed out, and the check every "/vq/" route but the
// sign-in road makes. A session lasts `kLifetime` from its sign-in; one person (the first a token
// acts as: the parent who signed in) holds at most `kMaxSessionsPerPerson`, a newer sign-in ending
// their oldest.
class AccessTokens {
public:
    static constexpr const char* kRejectedCode = "10100001";
    static constexpr const char* kExpiredCode = "10100002";
    static constexpr const char* kRejectedMessage = "登录已失效，请重新登录";
    static constexpr std::chrono::hours kLifetime{24 * 30};
    static constexpr std::size_t kMaxSessionsPerPerson = 16;

    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Someone a token may act as: the parent who signed in, or one of their children.
    struct Person {
        std::string id;
        std::string displayName;
        std::string avatar;
        // "1" parent, "2" school, "3" teacher: what their posts show.
        std::string role = "1";
    };

    // Where the sessions file's troubles are told (by default the standard error, one line each).
    using Log = std::function<void(const std::string&)>;
    void setLog(Log);
    // Tests move time on to see sessions expire (by default the system clock).
    void setClock(Clock);

    // Keeps the tokens in a file (readable by its owner only) from now on, starting with the ones
    // it already holds, so a restarted server still knows the sessions it handed out. The file is
    // the sessions as one JSON object on its first line, then a line per sign-in or sign-out since:
    // a sign-in appends its line, and the file is written afresh only when those lines outnumber
    // the sessions. Each line after the first stands alone: a damaged one (or a sign-in at a time
    // no server wrote, before 1970 or past tomorrow) is skipped and the rest kept, the file as it
    // was moved aside and the skipped counted in one log line. A file of which nothing can be read
    // as tokens is moved aside and the sessions start empty; a folder or anything else that is no
    // file in its place is left alone and sessions are not kept: each is logged.
    void persistTo(const std::filesystem::path& file);
    // The sessions a file holds added to these, as persistTo reads them, the file not kept.
    void loadFrom(const std::filesystem::path& file);

    // A token that acts as the people given, and as nobody else.
    void add(const std::string& token, std::vector<Person> people = {});
    void remove(const std::string& token);
    bool contains(const std::string& token) const;
    // A token handed out whose session has not ended.
    bool isLive(const std::string& token) const;
    // Later requests with the token get the session-ending code ("10100001", "10100002" or
    // "10100003") instead of their route: an expired token, a session taken over elsewhere.
    void endSession(const std::string& token, const std::string& errorCode);

    // True when the request carries a known `access_token` (query, form or JSON body);
    // otherwise writes the session-ended envelope and answers false.
    bool check(const httplib::Request&, httplib::Response&) const;

    // The person of the request's token with the given id; none when the token is unknown or may
    // not act as that user. The acting user of a request is always the token's.
    std::optional<Person> actingAs(const httplib::Request&, const std::string& userId) const;
    // The same for a token handed over otherwise (the query of a page the client opens).
    std::optional<Person> personOf(const std::string& token, const std::string& userId) const;

    // The person a known token was handed to (the parent who signed in); none for an unknown or
    // ended one.
    std::optional<Person> holder(const httplib::Request&) const;
    std::optional<Person> holderOf(const std::string& token) const;
    // Everyone the request's token may act as.
    std::vector<Person> peopleOf(const httplib::Request&) const;

    // A parameter as the client sends it: in the query for GET and DELETE, in the JSON body otherwise.
    static std::optional<std::string> parameter(const httplib::Request&, const std::string& name);

private:
    struct Session {
        std::vector<Person> people;
        std::int64_t signedInAt = 0;  // seconds since 1970
    };

    // False when the file could not be read as sessions (it is moved aside).
    bool loadLocked();
    void addLocked(const std::string& token, Session);
    void removeLocked(const std::string& token);
    // A session handed out, not ended and not expired.
    const Session* liveLocked(const std::string& token) const;
    bool expiredLocked(const Session&) const;
    std::int64_t nowLocked() const;
    // The whole file afresh (expired sessions left out), or one line appended to it.
    void compactLocked();
    void appendLocked(const std::string& line);
    void told(bool written);

    mutable std::mutex m_mutex;
    Log m_log;
    Clock m_clock;
    std::filesystem::path m_file;
    // True while the last write failed: the failure is told once, not at every sign-in.
    bool m_writeFailing = false;
    // Lines appended since the file was last written whole.
    std::size_t m_journalLines = 0;
    // Hashed: a start loads every session, so each costs the same however many there are.
    std::unordered_map<std::string, Session> m_sessions;
    // Each holder's tokens, oldest sign-in first (at most kMaxSessionsPerPerson).
    std::unordered_map<std::string, std::vector<std::string>> m_byHolder;
    std::unordered_map<std::string, std::string> m_endedSessions;
};

}

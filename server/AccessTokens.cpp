/*
 * Keeps the server's signed-in sessions: finds the people behind an access token, and writes the
 * failure reply for a token that does not count. m_sessions holds the sessions and m_byHolder
 * lists each holder's tokens, oldest first; both change together under m_mutex, which the
 * functions ending in Locked expect to be held. With a file set, a change is made in memory and
 * then appended as a line, until compactLocked rewrites the file as one line. persistTo replays
 * those lines, so a log or clock of the caller's own belongs before it.
 */
#include "server/AccessTokens.h"

#include "platform/foundation/FileUtil.h"
#include "platform/json/QuickParse.h"
#include "server/Envelope.h"
#include "server/Json.h"
#include "server/ParsedBody.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <utility>

namespace vq::server {

namespace {

constexpr const char* kLogPrefix = "vaxiqo-server: sessions file ";

// A JSON string of the text, appended: quotes, backslashes and control characters escaped, the
// rest (UTF-8 from parsed requests and fixtures) as it is.
void appendQuoted(std::string& out, const std::string& text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Unsigned, since plain char may be signed, and UTF-8 bytes from 0x80 up would then
        // compare as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

void appendPersons(std::string& out, const std::vector<AccessTokens::Person>& people)
{
    out += '[';
    for (std::size_t i = 0; i < people.size(); ++i) {
        const auto& person = people[i];
        out += i ? ",{\"id\":" : "{\"id\":";
        appendQuoted(out, person.id);
        out += ",\"displayName\":";
        appendQuoted(out, person.displayName);
        out += ",\"avatar\":";
        appendQuoted(out, person.avatar);
        out += ",\"role\":";
        appendQuoted(out, person.role);
        out += '}';
    }
    out += ']';
}

// Empty both for a missing member and for one that is not text; isTextMember tells the two apart.
std::string textMember(const platform::ParsedJson& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A missing member passes, and peopleOfStored then keeps it as an empty text.
bool isTextMember(const platform::ParsedJson& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() || found->is_string();
}

// [{"id", "displayName", "avatar", "role"}, ...], every id a non-empty text.
std::optional<std::vector<AccessTokens::Person>> peopleOfStored(const platform::ParsedJson& people)
{
    // An empty array is valid and gives no people, while one bad person rejects the whole list.
    if (!people.is_array())
        return std::nullopt;
    std::vector<AccessTokens::Person> persons;
    for (const auto& person : people) {
        if (!person.is_object() || textMember(person, "id").empty())
            return std::nullopt;
        for (const char* name : {"id", "displayName", "avatar", "role"})
            if (!isTextMember(person, name))
                return std::nullopt;
        persons.push_back(AccessTokens::Person{textMember(person, "id"), textMember(person, "displayName"),
            textMember(person, "avatar"), textMember(person, "role")});
    }
    return persons;
}

// How far ahead of the clock a sign-in's time may stand (a clock set back since).
constexpr std::int64_t kMostSecondsAhead = 24 * 60 * 60;

std::optional<std::int64_t> secondsOf(const platform::ParsedJson& object)
{
    // Only a JSON integer counts: 1.5 or a quoted "12" gives nothing, as a missing member does.
    const auto found = object.find("at");
    return found != object.end() && found->is_number_integer() ? std::optional(found->get<std::int64_t>()) : std::nullopt;
}

// A sign-in's time no server wrote: before 1970 or later than tomorrow.
bool isSaneTime(std::int64_t seconds, std::int64_t now)
{
    // True from 0 through now + 86400, both ends included; now + 86401 fails.
    return seconds >= 0 && seconds <= now + kMostSecondsAhead;
}

struct StoredSession {
    // The first is the holder, under whose id the session is listed and capped.
    std::vector<AccessTokens::Person> people;
    // None in files written before sessions expired: they count from the start that reads them.
    std::optional<std::int64_t> signedInAt;
    // The order of sign-ins, which the cap on one person's sessions follows.
    std::int64_t order = 0;
};

// The sessions' line: {token: {"at": seconds, "n": order, "people": [...]}, ...}, or as files were
// written before sessions expired, {token: [...]}; oldest sign-in first. Anything else is no
// sessions file, even when it is JSON; a session of the right shape with a time no server wrote is
// skipped and counted in `skipped`. Read a session at a time, in the file's order, so the whole
// line never stands as one parsed tree and an unchanged file needs no sorting.
std::optional<std::vector<std::pair<std::string, StoredSession>>> sessionsOf(std::string_view text, std::int64_t now, std::size_t& skipped)
{
    std::vector<std::pair<std::string, StoredSession>> sessions;
    // Counted apart and added to `skipped` only once the whole text is read, so a failed attempt
    // leaves the caller's count alone.
    std::size_t insane = 0;
    const bool read = platform::json::quickReadMembers(text, [&](std::string&& token, platform::ParsedJson&& session) {
        // Returning false gives up the whole text; returning true goes on to the next session.
        if (token.empty())
            return false;
        StoredSession kept;
        if (session.is_object()) {
            kept.signedInAt = secondsOf(session);
            const auto people = session.find("people");
            const auto order = session.find("n");
            // Exactly these three members: a further one makes the text no sessions line.
            if (!kept.signedInAt || people == session.end() || order == session.end() || !order->is_number_integer()
                || session.size() != 3)
                return false;
            kept.order = order->get<std::int64_t>();
            auto persons = peopleOfStored(*people);
            if (!persons)
                return false;
            kept.people = std::move(*persons);
            if (!isSaneTime(*kept.signedInAt, now)) {
                ++insane;
                return true;
            }
        } else {
            // The older shape carries neither time nor order, so signedInAt stays empty and order
            // stays 0.
            auto persons = peopleOfStored(session);
            if (!persons)
                return false;
            kept.people = std::move(*persons);
        }
        sessions.emplace_back(std::move(token), std::move(kept));
        return true;
    });
    if (!read)
        return std::nullopt;
    skipped += insane;
    // Sessions of equal order must keep their place in the file, as in the older shape, where each
    // has order 0; hence the stable sort.
    const auto byOrder = [](const auto& a, const auto& b) { return a.second.order < b.second.order; };
    if (!std::is_sorted(sessions.begin(), sessions.end(), byOrder))
        std::stable_sort(sessions.begin(), sessions.end(), byOrder);
    return sessions;
}

// A line after the first: {"add": token, "at": seconds, "people": [...]} or {"end": token}.
struct JournalLine {
    std::string token;
    // Empty for a sign-out, which needs only the token.
    std::optional<StoredSession> added;
};

std::optional<JournalLine> journalLineOf(const platform::ParsedJson& line, std::int64_t now)
{
    if (!line.is_object())
        return std::nullopt;
    // The size check keeps a line that mixes "end" with other members from passing as a sign-out.
    if (line.size() == 1 && !textMember(line, "end").empty())
        return JournalLine{textMember(line, "end"), std::nullopt};
    const auto people = line.find("people");
    const auto at = secondsOf(line);
    if (line.size() != 3 || textMember(line, "add").empty() || !at || !isSaneTime(*at, now) || people == line.end())
        return std::nullopt;
    auto persons = peopleOfStored(*people);
    if (!persons)
        return std::nullopt;
    // The order stays 0 and is not used: these lines are replayed as they stand in the file.
    return JournalLine{textMember(line, "add"), StoredSession{std::move(*persons), at}};
}

std::string addedLine(const std::string& token, std::int64_t signedInAt, const std::vector<AccessTokens::Person>& people)
{
    std::string line = "{\"add\":";
    appendQuoted(line, token);
    line += ",\"at\":" + std::to_string(signedInAt) + ",\"people\":";
    appendPersons(line, people);
    // The newline marks the record as complete; loadLocked takes an unreadable last line without
    // one as cut short.
    line += "}\n";
    return line;
}

void logToStandardError(const std::string& line)
{
    std::cerr << line << "\n";
}

}


// The log is called with m_mutex held. An empty one is replaced by standard error in persistTo and
// loadFrom.
void AccessTokens::setLog(Log log)
{
    std::lock_guard lock(m_mutex);
    m_log = std::move(log);
}

// An empty clock means the system's. Loading judges stored times by this clock, so one set after
// persistTo comes too late for that.
void AccessTokens::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(clock);
}

std::int64_t AccessTokens::nowLocked() const
{
    const auto now = m_clock ? m_clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

bool AccessTokens::expiredLocked(const Session& session) const
{
    // A session is over in the very second its age reaches kLifetime. Nothing is erased here:
    // addLocked does that at the holder's next sign-in, and compactLocked leaves the session out
    // of the file.
    return nowLocked() - session.signedInAt >= std::chrono::duration_cast<std::chrono::seconds>(kLifetime).count();
}

void AccessTokens::persistTo(const std::filesystem::path& file)
{
    std::lock_guard lock(m_mutex);
    if (!m_log)
        m_log = logToStandardError;
    m_file = file;
    std::error_code error;
    // This does not follow links, so a symbolic link counts as no plain file even when its target
    // is one.
    const auto status = std::filesystem::symlink_status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const char* what = std::filesystem::is_directory(status) ? "is a folder" : "is not a plain file";
        m_log(kLogPrefix + file.string() + " " + what + ": sessions are not kept across restarts until it is removed");
        // With an empty path compactLocked and appendLocked do nothing, and sessions live in
        // memory alone.
        m_file.clear();
        return;
    }
    // Reading has to come before compactLocked replaces the file. The rewrite also clears a last
    // line cut short, which the next append would otherwise run on from.
    if (std::filesystem::exists(status))
        loadLocked();
    // Written afresh: what a restart reads is one line, whatever the old file held.
    compactLocked();
}

void AccessTokens::loadFrom(const std::filesystem::path& file)
{
    std::lock_guard lock(m_mutex);
    if (!m_log)
        m_log = logToStandardError;
    // loadLocked reads whatever m_file names, so the path is swapped in for the call and the usual
    // one put back after. The sessions read join those already held.
    const auto kept = std::exchange(m_file, file);
    if (std::filesystem::is_regular_file(file))
        loadLocked();
    m_file = kept;
}

bool AccessTokens::loadLocked()
{
    const auto bytes = platform::files::read(m_file);
    const auto now = nowLocked();
    std::optional<std::vector<std::pair<std::string, StoredSession>>> sessions;
    // Collected first and applied at the end, so m_sessions stays untouched until the file has
    // proved usable.
    std::vector<JournalLine> journal;
    // Lines (or sessions of the first line) that could not be read and were left out.
    std::size_t skipped = 0;
    if (bytes) {
        // The sessions' line, then a line per sign-in or sign-out; or, as files were written before
        // sessions were appended to, one JSON text.
        std::string_view rest = *bytes;
        const auto firstEnd = rest.find('\n');
        sessions = sessionsOf(rest.substr(0, firstEnd), now, skipped);
        // npos + 1 wraps to 0 and would take the text from its start again, so a file without a
        // newline needs its own case.
        rest = firstEnd == std::string_view::npos ? std::string_view() : rest.substr(firstEnd + 1);
        // The first line of an object spread over several lines, such as a lone "{", is not JSON
        // by itself, so the whole text is tried as one. If that works, nothing is left to read as
        // later lines.
        if (!sessions && !rest.empty()) {
            std::size_t skippedWhole = 0;
            sessions = sessionsOf(*bytes, now, skippedWhole);
            if (sessions) {
                skipped = skippedWhole;
                rest = std::string_view();
            }
        }
        // Each line after the first stands alone: one that cannot be read loses only itself.
        if (!sessions && !rest.empty()) {
            // The first line is lost and counted once; starting from no sessions still lets the
            // lines after it be read.
            sessions.emplace();
            ++skipped;
        }
        while (sessions && !rest.empty()) {
            const auto end = rest.find('\n');
            const auto text = rest.substr(0, end);
            const auto parsed = platform::json::parse(text);
            auto line = parsed ? journalLineOf(*parsed, now) : std::nullopt;
            if (line)
                journal.push_back(std::move(*line));
            // A last line cut short (the server stopped while writing it) is only that sign-in lost.
            else if (end != std::string_view::npos)
                ++skipped;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    // Either no sessions could be made out, or damage left nothing to keep. A plain "{}" with
    // nothing skipped is a valid empty file and goes on.
    if (!sessions || (sessions->empty() && journal.empty() && skipped)) {
        const auto aside = platform::files::moveAside(m_file);
        m_log(kLogPrefix + m_file.string() + " cannot be read as sessions: "
            + (aside ? "moved aside to " + aside->string() : std::string("could not be moved aside")) + "; sessions start empty");
        return false;
    }
    if (skipped) {
        // What was read is kept; the file as it was stays beside it for a closer look.
        const auto aside = platform::files::moveAside(m_file);
        m_log(kLogPrefix + m_file.string() + ": " + std::to_string(skipped) + " damaged line(s) or session(s) skipped, the rest kept; "
            + (aside ? "the file as it was is moved aside to " + aside->string() : std::string("it could not be moved aside")));
    }
    m_sessions.reserve(m_sessions.size() + sessions->size());
    m_byHolder.reserve(m_byHolder.size() + sessions->size());
    // The order matters: addLocked puts each token last in its holder's list and drops from the
    // front past the cap.
    for (auto& [token, stored] : *sessions)
        addLocked(token, Session{std::move(stored.people), stored.signedInAt.value_or(now)});
    // Replayed in file order on top of the first line's sessions: add a, end a, add b leaves b but
    // not a.
    for (auto& line : journal) {
        if (line.added)
            addLocked(line.token, Session{std::move(line.added->people), *line.added->signedInAt});
        else
            removeLocked(line.token);
    }
    return true;
}

void AccessTokens::compactLocked()
{
    // The rewritten file has no lines after the first, so the count towards the next rewrite
    // starts over.
    m_journalLines = 0;
    if (m_file.empty())
        return;
    std::string text = "{";
    std::int64_t order = 0;
    // The number runs on across holders but follows sign-in order only within one, which is enough
    // for a cap per holder. Tokens a and b of one holder and c of the next get 0, 1 and 2.
    for (const auto& [holder, tokens] : m_byHolder) {
        for (const auto& token : tokens) {
            // at() would throw for a listed token without a session; addLocked and removeLocked
            // keep the two maps in step.
            const auto& session = m_sessions.at(token);
            if (m_endedSessions.count(token) || expiredLocked(session))
                continue;
            // Only the opening brace stands here before the first session written, so left-out
            // sessions cause no stray comma.
            if (text.size() > 1)
                text += ',';
            appendQuoted(text, token);
            text += ":{\"at\":" + std::to_string(session.signedInAt) + ",\"n\":" + std::to_string(order++) + ",\"people\":";
            appendPersons(text, session.people);
            text += '}';
        }
    }
    // The newline lets the next appendLocked begin a line of its own.
    text += "}\n";
    told(platform::files::writeAtomically(m_file, text));
}

// One write of a few hundred bytes at the file's end: a sign-in costs the same however many
// sessions there are, and token checks wait for no more than that.
void AccessTokens::appendLocked(const std::string& line)
{
    if (m_file.empty())
        return;
    // Past this many lines the file is rewritten instead, which keeps its length in proportion to
    // the sessions held: with 100 sessions, 100 + kMaxSessionsPerPerson lines are appended and the
    // next change rewrites. The line itself can then be dropped, because callers change the maps
    // first and the rewrite already shows it.
    if (++m_journalLines > m_sessions.size() + kMaxSessionsPerPerson)
        return compactLocked();
    // Without O_CREAT a file that has gone missing counts as a failed write, rather than starting
    // again without its first line.
    const int fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // A write of only part of the line counts as failed too.
    bool written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    told(written);
}

void AccessTokens::told(bool written)
{
    // Logged once per run of failures: the flag silences repeats until a write succeeds and clears
    // it.
    if (!written && !m_writeFailing && m_log)
        m_log(kLogPrefix + m_file.string() + " cannot be written: sessions handed out now are lost at a restart");
    m_writeFailing = !written;
}

void AccessTokens::addLocked(const std::string& token, Session session)
{
    // The token may be held already, even by another holder; removing it keeps it listed once and
    // makes it the newest. This must come before `held` is looked up, since it can erase that
    // entry of m_byHolder.
    removeLocked(token);
    // A session replayed from the file may have outlived kLifetime already.
    if (expiredLocked(session))
        return;
    // Sessions without people share the empty id, and so one cap.
    const std::string holder = session.people.empty() ? std::string() : session.people.front().id;
    auto& held = m_byHolder[holder];
    // Expired ones go first; then, past the cap, the holder's oldest.
    std::erase_if(held, [&](const std::string& other) {
        // The session and any end mark go along with the list entry, so no map keeps a token the
        // list has lost.
        const auto found = m_sessions.find(other);
        if (found == m_sessions.end() || !expiredLocked(found->second))
            return false;
        m_sessions.erase(found);
        m_endedSessions.erase(other);
        return true;
    });
    // Stops one below the cap to leave room for the new token. No line is written for a dropped
    // session: replaying the sign-ins through addLocked drops the oldest again.
    while (held.size() >= kMaxSessionsPerPerson) {
        m_sessions.erase(held.front());
        m_endedSessions.erase(held.front());
        held.erase(held.begin());
    }
    held.push_back(token);
    m_sessions[token] = std::move(session);
}

void AccessTokens::removeLocked(const std::string& token)
{
    const auto found = m_sessions.find(token);
    if (found == m_sessions.end())
        return;
    // Must be worked out as in addLocked, or the token would stay behind in a list.
    const std::string holder = found->second.people.empty() ? std::string() : found->second.people.front().id;
    if (auto held = m_byHolder.find(holder); held != m_byHolder.end()) {
        std::erase(held->second, token);
        if (held->second.empty())
            m_byHolder.erase(held);
    }
    m_sessions.erase(found);
}

void AccessTokens::add(const std::string& token, std::vector<Person> people)
{
    std::lock_guard lock(m_mutex);
    Session session{std::move(people), nowLocked()};
    // Built while the people are still here; the session is moved away below.
    const std::string line = addedLine(token, session.signedInAt, session.people);
    // A mark left from an earlier end of this token would keep the new session refused.
    m_endedSessions.erase(token);
    addLocked(token, std::move(session));
    // Comes after the change in memory, so that a rewrite in place of the append includes the new
    // session.
    appendLocked(line);
}

void AccessTokens::remove(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    removeLocked(token);
    // With the mark gone, check answers kRejectedCode for this token and no longer the code it was
    // ended with.
    m_endedSessions.erase(token);
    std::string line = "{\"end\":";
    appendQuoted(line, token);
    // Written for an unknown token as well; replaying it then changes nothing.
    appendLocked(line + "}\n");
}

// The pointer leads into m_sessions, so it may be used only while m_mutex stays held.
const AccessTokens::Session* AccessTokens::liveLocked(const std::string& token) const
{
    if (m_endedSessions.count(token))
        return nullptr;
    const auto found = m_sessions.find(token);
    return found == m_sessions.end() || expiredLocked(found->second) ? nullptr : &found->second;
}

bool AccessTokens::contains(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    // End marks are not looked at: a token closed by endSession still counts here while its
    // session is held and unexpired, unlike in isLive.
    const auto found = m_sessions.find(token);
    return found != m_sessions.end() && !expiredLocked(found->second);
}

bool AccessTokens::isLive(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    return liveLocked(token) != nullptr;
}

std::optional<AccessTokens::Person> AccessTokens::actingAs(const httplib::Request& request, const std::string& userId) const
{
    const auto token = parameter(request, "access_token");
    return token ? personOf(*token, userId) : std::nullopt;
}

std::optional<AccessTokens::Person> AccessTokens::personOf(const std::string& token, const std::string& userId) const
{
    if (userId.empty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const auto* session = liveLocked(token);
    if (!session)
        return std::nullopt;
    // A token speaks only for the people of its own session; another id gives nothing, even when
    // the token is live. The match is copied out while the lock is held.
    for (const auto& person : session->people)
        if (person.id == userId)
            return person;
    return std::nullopt;
}

std::optional<AccessTokens::Person> AccessTokens::holder(const httplib::Request& request) const
{
    const auto token = parameter(request, "access_token");
    return token ? holderOf(*token) : std::nullopt;
}

std::optional<AccessTokens::Person> AccessTokens::holderOf(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    const auto* session = liveLocked(token);
    if (!session || session->people.empty())
        return std::nullopt;
    // The first person is the holder, as in addLocked.
    return session->people.front();
}

std::vector<AccessTokens::Person> AccessTokens::peopleOf(const httplib::Request& request) const
{
    const auto token = parameter(request, "access_token");
    if (!token)
        return {};
    // Locked only after the token is found, so parsing a request body holds up no other caller.
    std::lock_guard lock(m_mutex);
    const auto* session = liveLocked(*token);
    return session ? session->people : std::vector<Person>();
}

std::optional<std::string> AccessTokens::parameter(const httplib::Request& request, const std::string& name)
{
    // A request parameter wins over the JSON body, even when it is empty.
    if (request.has_param(name.c_str()))
        return request.get_param_value(name.c_str());
    const auto parsed = ParsedBody::of(request);
    const auto& body = *parsed;
    if (!body || !body->is_object() || !body->contains(name))
        return std::nullopt;
    const auto& value = body->at(name);
    if (value.is_string())
        return value.get<std::string>();
    // A number is taken as its JSON text, so 42 matches an id kept as "42". Other kinds, null
    // included, count as absent.
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

void AccessTokens::endSession(const std::string& token, const std::string& errorCode)
{
    std::lock_guard lock(m_mutex);
    // The session stays in m_sessions; the mark alone makes liveLocked and check refuse it. The
    // code is not written to the file, so once a restart has replayed the end, the token is merely
    // unknown and gets kRejectedCode.
    m_endedSessions[token] = errorCode;
    std::string line = "{\"end\":";
    appendQuoted(line, token);
    // The mark is set by now, so a rewrite in place of the append leaves this session out.
    appendLocked(line + "}\n");
}

bool AccessTokens::check(const httplib::Request& request, httplib::Response& response) const
{
    const auto token = parameter(request, "access_token");
    std::string code = kRejectedCode;
    // A missing or empty token skips the lookup and is answered with kRejectedCode, as an unknown
    // one is.
    if (token && !token->empty()) {
        // Released at the end of this block, before the reply is written; `code` is a copy and
        // needs no lock.
        std::unique_lock lock(m_mutex);
        const auto ended = m_endedSessions.find(*token);
        const auto found = m_sessions.find(*token);
        // The mark is asked before expiry, so an ended session keeps its own code even after its
        // lifetime has run out.
        if (ended != m_endedSessions.end())
            code = ended->second;
        else if (found != m_sessions.end() && expiredLocked(found->second))
            code = kExpiredCode;
        else if (found != m_sessions.end())
            return true;
    }
    Envelope::write(response, Envelope::failure(code, kRejectedMessage));
    return false;
}

}

#include "server/AccessTokens.h"

#include "platform/foundation/FileUtil.h"
#include "server/Envelope.h"
#include "server/Json.h"
#include "server/ParsedBody.h"

#include <iostream>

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

std::string textMember(const platform::ParsedJson& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool isTextMember(const platform::ParsedJson& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() || found->is_string();
}

// The sessions as a save writes them: {token: [{"id", "displayName", "avatar", "role"}, ...]}, every
// token and id a non-empty text. Anything else is no sessions file, even when it is JSON.
std::optional<std::map<std::string, std::vector<AccessTokens::Person>>> sessionsOf(const platform::ParsedJson& stored)
{
    if (!stored.is_object())
        return std::nullopt;
    std::map<std::string, std::vector<AccessTokens::Person>> sessions;
    for (const auto& [token, people] : stored.items()) {
        if (token.empty() || !people.is_array())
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
        sessions.emplace_hint(sessions.end(), token, std::move(persons));
    }
    return sessions;
}

void logToStandardError(const std::string& line)
{
    std::cerr << line << "\n";
}

}

void AccessTokens::setLog(Log log)
{
    std::lock_guard lock(m_mutex);
    m_log = std::move(log);
}

void AccessTokens::persistTo(const std::filesystem::path& file)
{
    std::lock_guard lock(m_mutex);
    if (!m_log)
        m_log = logToStandardError;
    m_file = file;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const char* what = std::filesystem::is_directory(status) ? "is a folder" : "is not a plain file";
        m_log(kLogPrefix + file.string() + " " + what + ": sessions are not kept across restarts until it is removed");
        m_file.clear();
        return;
    }
    // A file read whole is already what a save would write.
    if (std::filesystem::exists(status) && loadLocked())
        return;
    saveLocked();
}

bool AccessTokens::loadLocked()
{
    const auto bytes = platform::files::read(m_file);
    const auto stored = bytes ? platform::json::parse(*bytes) : std::nullopt;
    auto sessions = stored ? sessionsOf(*stored) : std::nullopt;
    if (!sessions) {
        const auto aside = platform::files::moveAside(m_file);
        m_log(kLogPrefix + m_file.string() + " cannot be read as sessions: "
            + (aside ? "moved aside to " + aside->string() : std::string("could not be moved aside")) + "; sessions start empty");
        return false;
    }
    m_tokens.merge(*sessions);
    return true;
}

// Written member by member, so the file costs what it holds, however many sessions there are.
void AccessTokens::saveLocked() const
{
    if (m_file.empty())
        return;
    std::string text = "{";
    for (const auto& [token, people] : m_tokens) {
        if (m_endedSessions.count(token))
            continue;
        if (text.size() > 1)
            text += ',';
        appendQuoted(text, token);
        text += ':';
        appendPersons(text, people);
    }
    text += '}';
    const bool saved = platform::files::writeAtomically(m_file, text);
    if (!saved && !m_saveFailing && m_log)
        m_log(kLogPrefix + m_file.string() + " cannot be written: sessions handed out now are lost at a restart");
    m_saveFailing = !saved;
}

void AccessTokens::add(const std::string& token, std::vector<Person> people)
{
    std::lock_guard lock(m_mutex);
    m_tokens[token] = std::move(people);
    saveLocked();
}

void AccessTokens::remove(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(token);
    saveLocked();
}

bool AccessTokens::contains(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    return m_tokens.count(token) > 0;
}

bool AccessTokens::isLive(const std::string& token) const
{
    std::lock_guard lock(m_mutex);
    return m_tokens.count(token) > 0 && m_endedSessions.count(token) == 0;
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
    if (m_endedSessions.count(token))
        return std::nullopt;
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end())
        return std::nullopt;
    for (const auto& person : found->second)
        if (person.id == userId)
            return person;
    return std::nullopt;
}

std::optional<AccessTokens::Person> AccessTokens::holder(const httplib::Request& request) const
{
    const auto token = parameter(request, "access_token");
    if (!token)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_endedSessions.count(*token))
        return std::nullopt;
    const auto found = m_tokens.find(*token);
    if (found == m_tokens.end() || found->second.empty())
        return std::nullopt;
    return found->second.front();
}

std::optional<std::string> AccessTokens::parameter(const httplib::Request& request, const std::string& name)
{
    if (request.has_param(name.c_str()))
        return request.get_param_value(name.c_str());
    const auto parsed = ParsedBody::of(request);
    const auto& body = *parsed;
    if (!body || !body->is_object() || !body->contains(name))
        return std::nullopt;
    const auto& value = body->at(name);
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return std::nullopt;
}

void AccessTokens::endSession(const std::string& token, const std::string& errorCode)
{
    std::lock_guard lock(m_mutex);
    m_endedSessions[token] = errorCode;
    saveLocked();
}

bool AccessTokens::check(const httplib::Request& request, httplib::Response& response) const
{
    const auto token = parameter(request, "access_token");
    if (token) {
        std::unique_lock lock(m_mutex);
        const auto ended = m_endedSessions.find(*token);
        if (ended != m_endedSessions.end()) {
            const std::string code = ended->second;
            lock.unlock();
            Envelope::write(response, Envelope::failure(code, kRejectedMessage));
            return false;
        }
    }
    if (token && !token->empty() && contains(*token))
        return true;
    Envelope::write(response, Envelope::failure(kRejectedCode, kRejectedMessage));
    return false;
}

}

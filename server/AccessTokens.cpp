#include "server/AccessTokens.h"

#include "platform/foundation/FileUtil.h"
#include "server/Envelope.h"
#include "server/Json.h"

namespace vq::server {

namespace {

Json personsJson(const std::vector<AccessTokens::Person>& people)
{
    auto list = Json::array();
    for (const auto& person : people)
        list.push_back(Json{{"id", person.id}, {"displayName", person.displayName}, {"avatar", person.avatar}, {"role", person.role}});
    return list;
}

std::string textMember(const platform::ParsedJson& object, const char* name)
{
    const auto found = object.find(name);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}

void AccessTokens::persistTo(const std::filesystem::path& file)
{
    std::lock_guard lock(m_mutex);
    m_file = file;
    const auto bytes = platform::files::read(file);
    const auto stored = bytes ? platform::json::parse(*bytes) : std::nullopt;
    if (stored && stored->is_object()) {
        for (const auto& [token, people] : stored->items()) {
            if (token.empty() || !people.is_array())
                continue;
            std::vector<Person> persons;
            for (const auto& person : people)
                if (person.is_object() && !textMember(person, "id").empty())
                    persons.push_back(Person{textMember(person, "id"), textMember(person, "displayName"),
                        textMember(person, "avatar"), textMember(person, "role")});
            m_tokens.emplace(token, std::move(persons));
        }
    }
    saveLocked();
}

void AccessTokens::saveLocked() const
{
    if (m_file.empty())
        return;
    Json tokens = Json::object();
    for (const auto& [token, people] : m_tokens)
        if (!m_endedSessions.count(token))
            tokens[token] = personsJson(people);
    platform::files::writeAtomically(m_file, platform::json::dump(tokens));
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

std::optional<AccessTokens::Person> AccessTokens::actingAs(const httplib::Request& request, const std::string& userId) const
{
    const auto token = parameter(request, "access_token");
    if (!token || userId.empty())
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (m_endedSessions.count(*token))
        return std::nullopt;
    const auto found = m_tokens.find(*token);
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
    if (request.body.empty())
        return std::nullopt;
    const auto body = platform::json::parse(request.body);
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

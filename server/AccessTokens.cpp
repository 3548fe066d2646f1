#include "server/AccessTokens.h"

#include "server/Envelope.h"
#include "server/Json.h"

namespace vq::server {

void AccessTokens::add(const std::string& token, std::vector<Person> people)
{
    std::lock_guard lock(m_mutex);
    m_tokens[token] = std::move(people);
}

void AccessTokens::remove(const std::string& token)
{
    std::lock_guard lock(m_mutex);
    m_tokens.erase(token);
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

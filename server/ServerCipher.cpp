#include "server/ServerCipher.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "server/Envelope.h"
#include "server/SharedSettings.h"

#include <algorithm>

namespace vq::server {

namespace {

platform::crypto::DesKey desKeyOf(const std::string& keyText)
{
    platform::crypto::DesKey key{};
    std::copy_n(keyText.begin(), std::min(keyText.size(), key.size()), key.begin());
    return key;
}

bool parametersGoInQuery(const std::string& method)
{
    return method == "GET" || method == "DELETE";
}

std::optional<Json> parseQueryText(const std::string& text)
{
    Json object = Json::object();
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        object[pair.substr(0, equals)] = pair.substr(equals + 1);
        start = end + 1;
    }
    return object;
}

std::optional<Json> jsonObject(const std::string& text)
{
    auto object = Json::parse(text, nullptr, false);
    return object.is_object() ? std::optional<Json>(std::move(object)) : std::nullopt;
}

std::optional<std::string> encipheredText(const std::string& method, const ServerCipher::Pairs& query, const std::string& body)
{
    if (parametersGoInQuery(method)) {
        for (const auto& [name, value] : query)
            if (name == "encrypt")
                return value;
        return std::nullopt;
    }
    const auto object = jsonObject(body);
    if (object && object->contains("encrypt") && (*object)["encrypt"].is_string())
        return (*object)["encrypt"].get<std::string>();
    return std::nullopt;
}

}

std::optional<std::string> ServerCipher::sharedKeyText()
{
    return SharedSettings::requestCipherKey();
}

ServerCipher::ServerCipher(std::string keyText) : m_keyText(std::move(keyText)) {}

std::string ServerCipher::encipher(const std::string& text) const
{
    const auto cipher = platform::crypto::desEcbEncrypt(platform::crypto::bytesOf(text), desKeyOf(m_keyText));
    return platform::crypto::base64Encode(cipher, platform::crypto::Base64Lines::CrLfEvery64);
}

std::optional<std::string> ServerCipher::decipher(const std::string& base64) const
{
    const auto cipher = platform::crypto::base64Decode(base64);
    if (!cipher || cipher->empty())
        return std::nullopt;
    const auto plain = platform::crypto::desEcbDecrypt(*cipher, desKeyOf(m_keyText));
    if (!plain)
        return std::nullopt;
    return platform::crypto::textOf(*plain);
}

std::optional<Json> ServerCipher::parameters(const std::string& method, const Pairs& query, const std::string& body) const
{
    if (const auto cipherText = encipheredText(method, query, body)) {
        const auto text = decipher(*cipherText);
        if (!text)
            return std::nullopt;
        return parametersGoInQuery(method) ? parseQueryText(*text) : jsonObject(*text);
    }
    if (parametersGoInQuery(method)) {
        Json object = Json::object();
        for (const auto& [name, value] : query)
            object[name] = value;
        return object;
    }
    return jsonObject(body);
}

std::optional<Json> ServerCipher::parameters(const httplib::Request& request) const
{
    return parameters(request.method, Pairs(request.params.begin(), request.params.end()), request.body);
}

bool ServerCipher::isEnciphered(const httplib::Request& request)
{
    return encipheredText(request.method, Pairs(request.params.begin(), request.params.end()), request.body).has_value();
}

void ServerCipher::write(const httplib::Request& request, httplib::Response& response, const Json& envelope) const
{
    Envelope::write(response, isEnciphered(request) ? Envelope::enciphered(envelope, *this) : envelope);
}

}

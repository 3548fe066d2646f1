/*
 * Turns a request's query or JSON body into the parameters its client meant, and writes replies in
 * the form the request used. A request counts as enciphered when it carries an `encrypt` text:
 * that text is looked for first, and parametersFrom() then either deciphers it or takes the plain
 * parameters. write() makes the same test, or is told the result read() gave, to choose the
 * envelope's form. The key text is the only state, and a DES key is made from it anew for each
 * call.
 */
#include "server/ServerCipher.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "server/Envelope.h"
#include "server/ParsedBody.h"
#include "server/SharedSettings.h"

#include <algorithm>

namespace vq::server {

namespace {

platform::crypto::DesKey desKeyOf(const std::string& keyText)
{
    // The braces zero the key before the copy, so a key text of 3 bytes gives those 3 followed by
    // zeros, and a longer text is cut at the key's size.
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
        // Without a further '&', find() gives npos and min() turns that into the end of the text.
        // For "a=1&b=2" the pairs span 0 to 3 and 4 to 7; start then becomes 8, past the size of
        // 7, and the loop ends.
        const std::size_t end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        const std::size_t equals = pair.find('=');
        // An empty pair has no '=' and fails the whole text, so an empty text or one ending in '&'
        // gives no parameters.
        if (equals == std::string::npos)
            return std::nullopt;
        // Splits at the first '=', so "k=a=b" gives k the value "a=b". The last value of a
        // repeated name stays.
        object[pair.substr(0, equals)] = pair.substr(equals + 1);
        start = end + 1;
    }
    return object;
}

// The body object of a POST or PUT (null for any other body); GET and DELETE carry theirs in the
// query. Bodies are parsed keyed for look-up: a body of many members costs no more than its size.
const platform::ParsedJson* bodyObject(const std::string& method, const ParsedBody::Parsed& parsed)
{
    if (parametersGoInQuery(method) || !*parsed || !(*parsed)->is_object())
        return nullptr;
    // The result points into `parsed`, so the caller must hold that shared pointer for as long as
    // it uses the object.
    return &**parsed;
}

std::optional<std::string> encipheredText(const std::string& method, const ServerCipher::Pairs& query,
                                          const platform::ParsedJson* body)
{
    if (parametersGoInQuery(method)) {
        for (const auto& [name, value] : query)
            if (name == "encrypt")
                return value;
        return std::nullopt;
    }
    if (!body)
        return std::nullopt;
    const auto found = body->find("encrypt");
    // An `encrypt` member that is not a string, such as a number, leaves the request counted as
    // plain.
    if (found != body->end() && found->is_string())
        return found->get<std::string>();
    return std::nullopt;
}

ServerCipher::Pairs pairsOf(const httplib::Request& request)
{
    return ServerCipher::Pairs(request.params.begin(), request.params.end());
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
    // PKCS#7 adds at least one byte, so even an empty text enciphers to a whole block, and a
    // cipher of no bytes cannot be valid.
    if (!cipher || cipher->empty())
        return std::nullopt;
    const auto plain = platform::crypto::desEcbDecrypt(*cipher, desKeyOf(m_keyText));
    if (!plain)
        return std::nullopt;
    return platform::crypto::textOf(*plain);
}

std::optional<Json> ServerCipher::parameters(const std::string& method, const Pairs& query, const std::string& body) const
{
    const auto parsed = std::make_shared<const std::optional<platform::ParsedJson>>(platform::json::parse(body));
    const auto* object = bodyObject(method, parsed);
    return parametersFrom(method, query, object, encipheredText(method, query, object));
}

std::optional<Json> ServerCipher::parametersFrom(const std::string& method, const Pairs& query,
    const platform::ParsedJson* body, const std::optional<std::string>& cipherText) const
{
    // Once a cipher text is present, a failure to decipher or parse it gives absent parameters;
    // the plain ones are not tried instead.
    if (cipherText) {
        const auto text = decipher(*cipherText);
        if (!text)
            return std::nullopt;
        if (parametersGoInQuery(method))
            return parseQueryText(*text);
        // The client's own parameter dictionary: its order is kept.
        auto object = platform::json::parseOrdered(*text);
        return object && object->is_object() ? std::move(object) : std::nullopt;
    }
    if (parametersGoInQuery(method)) {
        Json object = Json::object();
        for (const auto& [name, value] : query)
            object[name] = value;
        return object;
    }
    return body ? std::optional<Json>(*body) : std::nullopt;
}

std::optional<Json> ServerCipher::parameters(const httplib::Request& request) const
{
    return read(request).parameters;
}

ServerCipher::ClientParameters ServerCipher::read(const httplib::Request& request) const
{
    const Pairs query = pairsOf(request);
    const auto parsed = ParsedBody::of(request);
    const auto* body = bodyObject(request.method, parsed);
    const auto cipherText = encipheredText(request.method, query, body);
    // The flag records that a cipher text came, not that it deciphered, so a reply reporting
    // unreadable parameters can still go out enciphered.
    return {cipherText.has_value(), parametersFrom(request.method, query, body, cipherText)};
}

bool ServerCipher::isEnciphered(const httplib::Request& request)
{
    const auto parsed = ParsedBody::of(request);
    return encipheredText(request.method, pairsOf(request), bodyObject(request.method, parsed)).has_value();
}

void ServerCipher::write(const httplib::Request& request, httplib::Response& response, const Json& envelope) const
{
    write(isEnciphered(request), response, envelope);
}

void ServerCipher::write(bool enciphered, httplib::Response& response, const Json& envelope) const
{
    Envelope::write(response, enciphered ? Envelope::enciphered(envelope, *this) : envelope);
}

}

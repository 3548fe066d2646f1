/*
 * Turns requests into JSON parameters and writes envelopes back, using the cipher when the request
 * carries an `encrypt` member. The parameters are looked up there first, and once such a member is
 * found a failure to decipher or parse it is final: the plain form is not tried. Writing a reply
 * repeats the same lookup on the request, so both directions take the same form. The key and token
 * are read once, on first use, and shared by later calls.
 */
#include "server/RequestCipher.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Des.h"
#include "platform/foundation/Value.h"
#include "server/Envelope.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace vq::server {

namespace {

// A non-empty environment variable wins over the settings file, and an empty one counts as unset.
// A file that does not parse to a dictionary gives an empty string.
std::string setting(const char* key, const char* environmentName)
{
    if (const char* value = std::getenv(environmentName); value && *value)
        return value;
    const char* resources = std::getenv("VQ_RESOURCES_DIR");
    const std::string path = std::string(resources && *resources ? resources : VQ_SOURCE_DIR "/resources") + "/ClientSettings.plist";
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto settings = platform::Value::fromPropertyList(bytes);
    if (!settings || !settings->isDictionary())
        return {};
    return (*settings)[key].asText();
}

platform::crypto::DesKey desKey()
{
    const std::string text = RequestCipher::sharedKey();
    platform::crypto::DesKey key{};
    // Copies no more than the key holds: a longer text is cut and a shorter one leaves the
    // remaining bytes zero.
    std::copy_n(text.begin(), std::min(text.size(), key.size()), key.begin());
    return key;
}

// Each pair is split at its first '=', so "a=1&b=x=y" gives a as "1" and b as "x=y". Nothing is
// percent-decoded, and a repeated name keeps its last value.
std::optional<Json> parseQueryText(const std::string& text)
{
    Json object = Json::object();
    std::size_t start = 0;
    // The bound includes the size itself, so an empty text or a trailing '&' yields an empty pair,
    // which has no '=' and makes the whole text absent.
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

// Absent means the request is plain, not that it is wrong. In a query the first `encrypt` wins; in
// a body the member must be a string, or the body is treated as plain.
std::optional<std::string> encipheredText(const std::string& method, const RequestCipher::Pairs& query, const std::string& body)
{
    if (method == "GET" || method == "DELETE") {
        for (const auto& [name, value] : query)
            if (name == "encrypt")
                return value;
        return std::nullopt;
    }
    // With the last argument false a parse error gives a discarded value instead of an exception,
    // and is_object() then fails.
    const auto object = Json::parse(body, nullptr, false);
    if (object.is_object() && object.contains("encrypt") && object["encrypt"].is_string())
        return object["encrypt"].get<std::string>();
    return std::nullopt;
}

}

std::string RequestCipher::sharedKey()
{
    // Initialised by the first call, so later changes to the environment or the file have no
    // effect while the process runs.
    static const std::string key = setting("request_cipher_key", "VQ_REQUEST_CIPHER_KEY");
    return key;
}

std::string RequestCipher::imageUploadToken()
{
    static const std::string token = setting("image_upload_token", "VQ_IMAGE_UPLOAD_TOKEN");
    return token;
}

std::string RequestCipher::encipher(const std::string& text)
{
    const platform::crypto::Bytes plain(text.begin(), text.end());
    return platform::crypto::base64Encode(platform::crypto::desEcbEncrypt(plain, desKey()),
                                          platform::crypto::Base64Lines::CrLfEvery64);
}

std::optional<std::string> RequestCipher::decipher(const std::string& base64)
{
    const auto cipher = platform::crypto::base64Decode(base64);
    // PKCS#7 adds at least one byte, so even an empty text enciphers to a full block and an empty
    // cipher text cannot be genuine output.
    if (!cipher || cipher->empty())
        return std::nullopt;
    const auto plain = platform::crypto::desEcbDecrypt(*cipher, desKey());
    if (!plain)
        return std::nullopt;
    return std::string(plain->begin(), plain->end());
}

std::optional<Json> RequestCipher::parameters(const std::string& method, const Pairs& query, const std::string& body)
{
    if (const auto cipherText = encipheredText(method, query, body)) {
        const auto text = decipher(*cipherText);
        if (!text)
            return std::nullopt;
        if (method == "GET" || method == "DELETE")
            return parseQueryText(*text);
        auto object = Json::parse(*text, nullptr, false);
        return object.is_object() ? std::optional<Json>(std::move(object)) : std::nullopt;
    }
    if (method == "GET" || method == "DELETE") {
        Json object = Json::object();
        // A name given twice keeps its last value.
        for (const auto& [name, value] : query)
            object[name] = value;
        return object;
    }
    auto object = Json::parse(body, nullptr, false);
    return object.is_object() ? std::optional<Json>(std::move(object)) : std::nullopt;
}

std::optional<Json> RequestCipher::parameters(const httplib::Request& request)
{
    Pairs query(request.params.begin(), request.params.end());
    return parameters(request.method, query, request.body);
}

bool RequestCipher::isEnciphered(const httplib::Request& request)
{
    Pairs query(request.params.begin(), request.params.end());
    return encipheredText(request.method, query, request.body).has_value();
}

Json RequestCipher::encipheredEnvelope(const Json& envelope)
{
    return Json{{"encrypt", encipher(envelope.dump())}};
}

void RequestCipher::write(const httplib::Request& request, httplib::Response& response, const Json& envelope)
{
    Envelope::write(response, isEnciphered(request) ? encipheredEnvelope(envelope) : envelope);
}

}

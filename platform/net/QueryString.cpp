/*
 * Flattens a JSON object into an ordered list of name and value pairs. Both public forms start
 * from that list: queryString percent-encodes and joins it, while queryPairs hands it over as
 * plain text. Null stays apart from an empty string until the last step, because only the query
 * can show the difference.
 */
#include "platform/net/QueryString.h"

#include <optional>
#include <vector>

namespace platform {

namespace {

// Brackets are not kept, so the key "a[b]" is sent as "a%5Bb%5D".
bool isKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '?';
}

// Strings and Booleans are taken first because dump would put quotes around the one and write
// "true" for the other.
std::string scalarText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Each pair's value is absent for null.
using RawPairs = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Recurses with the name built so far: {"a":{"b":[1,2]}} gives "a[b][]" twice, with 1 and 2. An
// empty object or list adds no pair.
void collectPairs(const std::string& key, const Json& value, RawPairs& pairs)
{
    if (value.is_object()) {
        for (const auto& [name, member] : value.items())
            collectPairs(key.empty() ? name : key + "[" + name + "]", member, pairs);
    } else if (value.is_array()) {
        for (const auto& element : value)
            collectPairs(key + "[]", element, pairs);
    } else if (value.is_null()) {
        pairs.emplace_back(key, std::nullopt);
    } else {
        pairs.emplace_back(key, scalarText(value));
    }
}

RawPairs rawPairs(const Json& parameters)
{
    RawPairs pairs;
    // A list or a scalar at the top has no name to go under, so it gives no pairs.
    if (parameters.is_object())
        collectPairs({}, parameters, pairs);
    return pairs;
}

}

std::string percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    // Unsigned, so that the shift below stays within the table: byte 0xE4 gives 14 and 4, written
    // "%E4".
    for (unsigned char c : text) {
        if (isKept(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0x0F];
        }
    }
    return encoded;
}

std::string queryString(const Json& parameters)
{
    std::string query;
    for (const auto& [key, value] : rawPairs(parameters)) {
        if (!query.empty())
            query += '&';
        query += percentEncode(key);
        // Null leaves "key", an empty string "key=".
        if (value) {
            query += '=';
            query += percentEncode(*value);
        }
    }
    return query;
}

std::vector<std::pair<std::string, std::string>> queryPairs(const Json& parameters)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (auto& [key, value] : rawPairs(parameters))
        pairs.emplace_back(std::move(key), value.value_or(std::string()));
    return pairs;
}

}

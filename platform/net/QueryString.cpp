#include "platform/net/QueryString.h"

#include <vector>

namespace platform {

namespace {

bool isKept(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~' || c == '/' || c == '?';
}

std::string scalarText(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void collectPairs(const std::string& key, const Json& value, std::vector<std::string>& pairs)
{
    if (value.is_object()) {
        for (const auto& [name, member] : value.items())
            collectPairs(key.empty() ? name : key + "[" + name + "]", member, pairs);
    } else if (value.is_array()) {
        for (const auto& element : value)
            collectPairs(key + "[]", element, pairs);
    } else if (value.is_null()) {
        pairs.push_back(percentEncode(key));
    } else {
        pairs.push_back(percentEncode(key) + "=" + percentEncode(scalarText(value)));
    }
}

}

std::string percentEncode(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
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
    if (!parameters.is_object())
        return {};
    std::vector<std::string> pairs;
    collectPairs({}, parameters, pairs);
    std::string query;
    for (const auto& pair : pairs) {
        if (!query.empty())
            query += '&';
        query += pair;
    }
    return query;
}

}

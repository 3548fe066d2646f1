#include "platform/json/Json.h"

namespace platform::json {

namespace {

// The parser itself is not recursive, but destroying and printing a value are: refuse very deep
// input before it is built.
bool nestsTooDeep(std::string_view text)
{
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    for (char c : text) {
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxDepth)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}

std::optional<Json> parse(std::string_view text, std::string* error)
{
    if (nestsTooDeep(text)) {
        if (error)
            *error = "nesting deeper than " + std::to_string(kMaxDepth);
        return std::nullopt;
    }
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& failure) {
        if (error)
            *error = failure.what();
        return std::nullopt;
    }
}

std::string dump(const Json& value, Style style)
{
    const int indent = style == Style::Pretty ? 2 : -1;
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

}

#include "platform/json/Json.h"

#include "platform/json/QuickParse.h"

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

template <class Value>
std::optional<Value> parseInto(std::string_view text, std::string* error)
{
    if (nestsTooDeep(text)) {
        if (error)
            *error = "nesting deeper than " + std::to_string(kMaxDepth);
        return std::nullopt;
    }
    try {
        return Value::parse(text.begin(), text.end());
    } catch (const typename Value::exception& failure) {
        if (error)
            *error = failure.what();
        return std::nullopt;
    }
}

template <class Value>
std::string dumpOf(const Value& value, Style style)
{
    const int indent = style == Style::Pretty ? 2 : -1;
    return value.dump(indent, ' ', false, Value::error_handler_t::replace);
}

}

std::optional<ParsedJson> parse(std::string_view text, std::string* error)
{
    // Text the quick reader leaves goes through the full parser, which also says what is wrong.
    if (auto value = quickParse(text))
        return value;
    return parseInto<ParsedJson>(text, error);
}

std::optional<Json> parseOrdered(std::string_view text, std::string* error)
{
    return parseInto<Json>(text, error);
}

std::string dump(const Json& value, Style style)
{
    return dumpOf(value, style);
}

std::string dump(const ParsedJson& value, Style style)
{
    return dumpOf(value, style);
}

}

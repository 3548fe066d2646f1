#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A JSON value whose objects keep their members in insertion order: parameter dictionaries go
// out in declaration order. Inserting a member scans the others, so big texts are not parsed into it.
using Json = nlohmann::ordered_json;

// What parsing gives: objects keyed for fast look-up, members in key order. Replies are read by
// name, so their order does not matter.
using ParsedJson = nlohmann::json;

namespace json {

enum class Style {
    Compact,
    Pretty, // line breaks and two-space indentation
};

// Any JSON value, a bare number or text at the top level included. Malformed text, invalid UTF-8
// and nesting deeper than kMaxDepth give an absent value and, when asked, a reason; nothing throws.
constexpr int kMaxDepth = 512;
std::optional<ParsedJson> parse(std::string_view text, std::string* error = nullptr);
// The same, keeping members in their order, for small texts whose order matters.
std::optional<Json> parseOrdered(std::string_view text, std::string* error = nullptr);

// Invalid UTF-8 inside texts is written as U+FFFD rather than failing.
std::string dump(const Json& value, Style style = Style::Compact);
std::string dump(const ParsedJson& value, Style style = Style::Compact);

}

}

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A range of a text in UTF-16 code units, as the text-input delegates report it.
struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    std::size_t end() const { return location + length; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// UTF-16 arithmetic over UTF-8 texts for the keyboard and the text inputs.
namespace keyboardtext {

std::size_t utf16Length(std::string_view utf8);

// The text with `range` replaced; nothing when the range runs past the end or cuts a
// surrogate pair in two (the result would not be valid text).
std::optional<std::string> replaced(std::string_view utf8, TextRange range, std::string_view replacement);

// The part of the text inside `range`, or nothing under the same conditions as replaced().
std::optional<std::string> substring(std::string_view utf8, TextRange range);

// What a person would call characters: "👍🏻" or "é" written as e + accent is one.
std::vector<std::string> characters(std::string_view utf8);

// The range of the character that ends at `utf16Offset` (what backspace removes); empty at 0.
TextRange characterBefore(std::string_view utf8, std::size_t utf16Offset);

}

}

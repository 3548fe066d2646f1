#pragma once

#include "platform/foundation/Range.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// UTF-16 arithmetic over UTF-8 texts for the keyboard and the text inputs.
namespace keyboardtext {

// The text with `range` replaced; nothing when the range runs past the end or cuts a
// surrogate pair in two (the result would not be valid text).
std::optional<std::string> replaced(std::string_view utf8, Range range, std::string_view replacement);

// What a person would call characters: "👍🏻" or "é" written as e + accent is one.
std::vector<std::string> characters(std::string_view utf8);

// The range of the character that ends at `utf16Offset` (what backspace removes); empty at 0.
Range characterBefore(std::string_view utf8, std::size_t utf16Offset);

// The word (or the run of spaces or punctuation) holding the character at `utf16Offset`, as a
// double click selects it; at the end of the text, the one before it.
Range wordAround(std::string_view utf8, std::size_t utf16Offset);

}

}

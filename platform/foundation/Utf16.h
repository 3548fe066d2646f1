#pragma once

#include "platform/foundation/Range.h"

#include <cstddef>
#include <string>
#include <string_view>

// Our texts are UTF-8; the phone platform counts and cuts text in UTF-16 code units. These
// helpers translate between the two.
//
// Invalid UTF-8 never fails: each ill-formed sequence (its longest start that could have begun
// a character) reads as one U+FFFD, which counts as one unit. Lone surrogates in UTF-16 become
// U+FFFD on the way back to UTF-8.
namespace platform::utf16 {

std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

bool isValidUtf8(std::string_view bytes);
// Adds one code point to UTF-8 text.
void appendUtf8(std::string& out, char32_t c);

// Number of UTF-16 code units the text has on the phone.
std::size_t length(std::string_view utf8);

// True for a text of blanks only: spaces, tabs, line breaks and the input method's wide space
// (the empty text too). A letter or comment of such a text says nothing.
bool isBlank(std::string_view utf8);

// The code points of the text, in order.
std::u32string codePoints(std::string_view utf8);

// The part of the text the range covers. The range is first cut to the text; an end that falls
// between the two halves of a surrogate pair moves outwards to take in the whole character, so
// a cut never splits an emoji (the result is then one unit longer than asked).
std::string substring(std::string_view utf8, Range range);
// The same on text already converted: many cuts of one text convert it once.
std::string substringOfUnits(std::u16string_view units, Range range);

// The byte offset in the UTF-8 text where the character holding UTF-16 unit `offset` begins
// (the second half of a pair maps to the pair's start); the text's size for offsets at or past
// its end.
std::size_t byteOffset(std::string_view utf8, std::size_t offset);
// byteOffset for many offsets of one text: asked in ascending order, the text is read once.
class ByteOffsets {
public:
    explicit ByteOffsets(std::string_view utf8) : m_text(utf8) {}
    std::size_t at(std::size_t offset);

private:
    std::string_view m_text;
    std::size_t m_byte = 0;  // where the character after those read begins
    std::size_t m_units = 0; // the units before it
};
// The UTF-16 offset of the character holding byte `offset` (a byte inside a character maps to
// that character's start); the UTF-16 length for offsets at or past the end.
std::size_t unitOffset(std::string_view utf8, std::size_t offset);

}

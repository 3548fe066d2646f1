/*
 * Walks UTF-8 one character at a time and counts or emits the UTF-16 units each one takes: one up
 * to U+FFFF, two above. The conversions, counts and offset lookups share one decoder, next(),
 * which turns ill-formed bytes into U+FFFD, so they agree on where characters begin. Validation
 * uses ICU's strict macro instead, as it must tell an error from a real U+FFFD. Cuts are made on
 * UTF-16 units and converted back.
 */
#include "platform/foundation/Utf16.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::utf16 {

namespace {

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The full check, for two-byte and four-byte characters, ill-formed input and the leads next()
// leaves out. The index must be inside the text and moves at least one byte, so the callers' loops
// end.
[[gnu::noinline]] char32_t nextChecked(std::string_view utf8, std::size_t& index)
{
    UChar32 c = 0;
    U8_NEXT_OR_FFFD(utf8.data(), index, utf8.size(), c);
    return static_cast<char32_t>(c);
}

// Decodes the character at `index` and moves past it; ill-formed input gives U+FFFD. Our texts
// are mostly ASCII and Chinese: those are read here, the rest checked in full.
inline char32_t next(std::string_view utf8, std::size_t& index)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char lead = bytes[index];
    if (lead < 0x80) {
        ++index;
        return lead;
    }
    // Three bytes with no over-long form or surrogate possible: U+1000 to U+CFFF, U+E000 to U+FFFF.
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && index + 2 < utf8.size() && isContinuation(bytes[index + 1])
        && isContinuation(bytes[index + 2])) {
        // Joins 4, 6 and 6 bits: E4 B8 AD gives 0x4000 + 0xE00 + 0x2D = U+4E2D.
        const char32_t c = (static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(bytes[index + 1] & 0x3F) << 6)
            | (bytes[index + 2] & 0x3F);
        index += 3;
        return c;
    }
    return nextChecked(utf8, index);
}

std::size_t unitsOf(char32_t c)
{
    return c > 0xFFFF ? 2 : 1;
}

}

// Encodes the value as given, so the caller must pass a real character: toUtf8 replaces lone
// surrogates before it calls. U+1F600 takes the last branch and becomes F0 9F 98 80.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string fromUtf8(std::string_view utf8)
{
    std::u16string out;
    // Enough for any input: a byte never yields more than one unit, and a four-byte character
    // yields two.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next(utf8, i);
        if (c > 0xFFFF) {
            // U+1F600 becomes the pair D83D DE00.
            out += static_cast<char16_t>(U16_LEAD(c));
            out += static_cast<char16_t>(U16_TRAIL(c));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    // The upper bound: one unit needs at most three bytes, and a pair's two units need four
    // together.
    out.reserve(utf16.size() * 3);
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (U16_IS_LEAD(c) && i + 1 < utf16.size() && U16_IS_TRAIL(utf16[i + 1])) {
            c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, utf16[i + 1]));
            ++i;
        } else if (U16_IS_SURROGATE(c)) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

bool isValidUtf8(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        UChar32 c = 0;
        U8_NEXT(bytes.data(), i, bytes.size(), c);
        // U8_NEXT reports an ill-formed sequence as a negative value.
        if (c < 0)
            return false;
    }
    return true;
}

std::size_t length(std::string_view utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();)
        units += unitsOf(next(utf8, i));
    return units;
}

bool isBlank(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = next(utf8, i);
        if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\u3000')
            return false;
    }
    return true;
}

std::u32string codePoints(std::string_view utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();)
        out += next(utf8, i);
    return out;
}

std::string substring(std::string_view utf8, Range range)
{
    return substringOfUnits(fromUtf8(utf8), range);
}

std::string substringOfUnits(std::u16string_view units, Range range)
{
    std::size_t start = std::min(range.location, units.size());
    // Compares with what is left instead of adding first, since location + length could overflow.
    // With 5 units, location 2 and a huge length, 3 are left and the end is 5.
    std::size_t end = range.length > units.size() - start ? units.size() : start + range.length;
    if (start > 0 && start < units.size() && U16_IS_TRAIL(units[start]) && U16_IS_LEAD(units[start - 1]))
        --start;
    // Tested apart from the start, so even an empty range in the middle of a pair grows to the
    // whole character: for one emoji, location 1 and length 0 become units 0 to 2.
    if (end > 0 && end < units.size() && U16_IS_LEAD(units[end - 1]) && U16_IS_TRAIL(units[end]))
        ++end;
    return toUtf8(units.substr(start, end - start));
}

std::size_t byteOffset(std::string_view utf8, std::size_t offset)
{
    return ByteOffsets(utf8).at(offset);
}

std::size_t ByteOffsets::at(std::size_t offset)
{
    // The scan runs forward only, so an offset before the units already passed starts again from
    // the beginning.
    if (offset < m_units) {
        m_byte = 0;
        m_units = 0;
    }
    while (m_byte < m_text.size()) {
        // Decodes on a copy of the position and commits it only when the character ends at or
        // before the offset. For "a", an emoji and "b", at(2) returns byte 1 and stays there;
        // at(3) then passes the emoji and returns byte 5.
        std::size_t after = m_byte;
        const std::size_t units = m_units + unitsOf(next(m_text, after));
        if (units > offset)
            return m_byte;
        m_byte = after;
        m_units = units;
    }
    return m_text.size();
}

std::size_t unitOffset(std::string_view utf8, std::size_t offset)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t c = next(utf8, i);
        // i is already past the character, so the first one that ends beyond the offset is the one
        // holding it, and units does not yet count it.
        if (offset < i)
            return units;
        units += unitsOf(c);
    }
    return units;
}

}

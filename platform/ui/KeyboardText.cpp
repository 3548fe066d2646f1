/*
 * Answers questions about ranges, characters and words in UTF-8 texts by converting them to ICU
 * strings, whose indices are UTF-16 units. Character and word limits come from ICU break iterators
 * with the root locale, so results do not depend on the user's language. No state is kept between
 * calls: each converts its whole text again, which costs time in proportion to its length.
 */
#include "platform/ui/KeyboardText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <memory>

namespace platform::ui::keyboardtext {

namespace {

icu::UnicodeString toUnicode(std::string_view utf8)
{
    // ICU turns malformed bytes into U+FFFD, so bad input still yields a text.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool cutsPair(const icu::UnicodeString& text, std::size_t offset)
{
    const auto at = static_cast<int32_t>(offset);
    // "👍" takes two units, a lead and a trail: offset 1 cuts it, 0 and 2 do not. The bounds tests
    // come first so that charAt stays inside the text.
    return at > 0 && at < text.length() && U16_IS_LEAD(text.charAt(at - 1)) && U16_IS_TRAIL(text.charAt(at));
}

bool validRange(const icu::UnicodeString& text, Range range)
{
    const auto length = static_cast<std::size_t>(text.length());
    // Compared by subtraction, since location + length could wrap for a huge length. This has to
    // pass before range.end() is used.
    if (range.location > length || range.length > length - range.location)
        return false;
    return !cutsPair(text, range.location) && !cutsPair(text, range.end());
}

std::vector<int32_t> boundaries(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::vector<int32_t> result;
    if (U_FAILURE(status)) {
        // Without an iterator, code points stand in for characters, so an emoji and its skin tone
        // count as two. moveIndex32 stops at the end of the text, hence the explicit break.
        for (int32_t i = 0; i <= text.length(); i = text.moveIndex32(i, 1)) {
            result.push_back(i);
            if (i == text.length())
                break;
        }
        return result;
    }
    it->setText(text);
    // The list starts with 0 and ends with the text's length; for an empty text it is just 0.
    for (int32_t b = it->first(); b != icu::BreakIterator::DONE; b = it->next())
        result.push_back(b);
    return result;
}

}

std::optional<std::string> replaced(std::string_view utf8, Range range, std::string_view replacement)
{
    icu::UnicodeString text = toUnicode(utf8);
    if (!validRange(text, range))
        return std::nullopt;
    text.replace(static_cast<int32_t>(range.location), static_cast<int32_t>(range.length), toUnicode(replacement));
    return toUtf8(text);
}

std::vector<std::string> characters(std::string_view utf8)
{
    const icu::UnicodeString text = toUnicode(utf8);
    const std::vector<int32_t> cuts = boundaries(text);
    std::vector<std::string> result;
    // Each pair of neighbouring cuts encloses one character: cuts 0, 1, 2 of "ab" give "a" and
    // "b". A lone 0 gives none.
    for (std::size_t i = 1; i < cuts.size(); ++i)
        result.push_back(toUtf8(text.tempSubString(cuts[i - 1], cuts[i] - cuts[i - 1])));
    return result;
}

Range characterBefore(std::string_view utf8, std::size_t utf16Offset)
{
    const icu::UnicodeString text = toUnicode(utf8);
    const auto offset = static_cast<int32_t>(std::min<std::size_t>(utf16Offset, static_cast<std::size_t>(text.length())));
    int32_t previous = 0;
    for (int32_t b : boundaries(text)) {
        // Stops at the last boundary before the offset. In "a👍🏻" the boundaries are 0, 1 and 5, so
        // offset 5 gives {1, 4}; offset 0 gives an empty range.
        if (b >= offset)
            break;
        previous = b;
    }
    return {static_cast<std::size_t>(previous), static_cast<std::size_t>(offset - previous)};
}

Range wordAround(std::string_view utf8, std::size_t utf16Offset)
{
    const icu::UnicodeString text = toUnicode(utf8);
    const int32_t length = text.length();
    if (length == 0)
        return {};
    int32_t at = static_cast<int32_t>(std::min<std::size_t>(utf16Offset, static_cast<std::size_t>(length)));
    // No character starts at the end, so step back one whole code point, never into half a pair.
    if (at == length)
        at = text.moveIndex32(at, -1);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    // Without word rules the whole text counts as one word.
    if (U_FAILURE(status))
        return {0, static_cast<std::size_t>(length)};
    it->setText(text);
    // following() also moves the iterator, so previous() then yields the start of the same word.
    // In "hello world" offset 7 gives end 11 and start 6, hence {6, 5}.
    const int32_t end = it->following(at);
    const int32_t start = it->previous();
    return {static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)};
}

}

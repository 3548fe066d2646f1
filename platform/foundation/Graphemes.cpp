/*
 * Cuts text at ICU character boundaries, so that no user-perceived character is split. One cut is
 * measured in UTF-16 units and the other in UTF-8 bytes, and each falls back to a code point
 * boundary when ICU reports an error.
 */
#include "platform/foundation/Graphemes.h"

#include "platform/foundation/Utf16.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <memory>

namespace platform::graphemes {

std::string prefixWithin(std::string_view utf8, std::size_t maxUnits)
{
    const std::u16string units = utf16::fromUtf8(utf8);
    if (units.size() <= maxUnits)
        return utf16::toUtf8(units);
    // The false flag and explicit length make ICU alias the buffer instead of copying it, so the
    // units must outlive this text.
    const icu::UnicodeString text(false, units.data(), static_cast<int32_t>(units.size()));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::size_t cut = 0;
    if (U_SUCCESS(status)) {
        it->setText(text);
        // The last boundary at or before the limit.
        const int32_t at = it->preceding(static_cast<int32_t>(maxUnits) + 1);
        // preceding looks strictly before its offset, so the added 1 admits a boundary at the
        // limit itself. For "e", a combining accent and "x" with a limit of 1, the boundaries are
        // 0, 2 and 3, and the cut is 0.
        cut = at == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(at);
    } else {
        cut = maxUnits;
        // A cut just after a lead surrogate would split its pair, so it steps back one unit.
        if (cut > 0 && U16_IS_LEAD(units[cut - 1]))
            --cut;
    }
    return utf16::toUtf8(std::u16string_view(units).substr(0, cut));
}

std::size_t boundaryAtOrBefore(std::string_view utf8, std::size_t byte)
{
    if (byte >= utf8.size())
        return utf8.size();
    UErrorCode status = U_ZERO_ERROR;
    // Read in place: a long text is not converted for one cut near its start.
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::size_t cut = byte;
    if (U_SUCCESS(status)) {
        it->setText(text, status);
        const int32_t at = U_SUCCESS(status) ? it->preceding(static_cast<int32_t>(byte) + 1) : icu::BreakIterator::DONE;
        cut = at == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(at);
    }
    it.reset();
    utext_close(text);
    if (U_FAILURE(status)) {
        // At least never inside a character.
        cut = byte;
        // Continuation bytes have the form 10xxxxxx. In "é" (C3 A9), a cut at byte 1 moves back to
        // 0.
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
            --cut;
    }
    return cut;
}

}

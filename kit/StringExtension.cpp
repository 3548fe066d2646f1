/*
 * Most helpers turn UTF-8 into UTF-16 units, test, cut or extend the text by unit index, and turn
 * the result back. The trim functions all end in one left and one right pass driven by a character
 * predicate, and the two date functions share one insertion routine. The emotion-code functions go
 * from hexadecimal text to a number to a character.
 */
#include "kit/StringExtension.h"

#include "platform/crypto/Md5.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/TextMeasure.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vq {

namespace {

bool isWhitespace(char16_t c)
{
    // None of these values, nor those in isNewline, is a surrogate, so trimming with the built-in
    // sets cannot split a pair.
    return c == u'\t' || c == u' ' || c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F
        || c == 0x205F || c == 0x3000;
}

bool isNewline(char16_t c)
{
    return (c >= 0x000A && c <= 0x000D) || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

std::string insertingAt(std::string_view text, std::initializer_list<std::pair<std::size_t, const char16_t*>> inserts)
{
    auto units = platform::utf16::fromUtf8(text);
    // Pieces go in one after another, so each index counts the pieces inserted before it. An index
    // past the end is cut to the end, which appends the piece: "2024" with the year, month and day
    // marks becomes "2024年月日".
    for (const auto& [index, piece] : inserts)
        units.insert(std::min(index, units.size()), piece);
    return platform::utf16::toUtf8(units);
}

}

CharacterSet whitespaceCharacterSet()
{
    return isWhitespace;
}

CharacterSet newlineCharacterSet()
{
    return isNewline;
}

CharacterSet whitespaceAndNewlineCharacterSet()
{
    return [](char16_t c) { return isWhitespace(c) || isNewline(c); };
}

platform::Size textSizeWithFont(std::string_view text, const platform::Font& font, platform::Size maxSize)
{
    return platform::TextMeasure::size(text, font, maxSize);
}

std::uintmax_t fileSzie(const std::filesystem::path& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A path that cannot be examined counts as 0, just like one that does not exist.
    if (error || !std::filesystem::exists(status))
        return 0;
    if (!std::filesystem::is_directory(status)) {
        const auto size = std::filesystem::file_size(path, error);
        return error ? 0 : size;
    }
    std::uintmax_t total = 0;
    // A folder that cannot be opened gives an end iterator here, so its total stays 0.
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        // lstat does not follow links, so a link inside the folder adds its own size and not its
        // target's. An entry that cannot be read is left out of the sum.
        struct stat info {};
        // The entry's own size attribute, sub-folders included (not their contents).
        if (::lstat(entry.path().c_str(), &info) == 0)
            total += static_cast<std::uintmax_t>(info.st_size);
    }
    return total;
}

std::string emojiWithIntCode(long value)
{
    // The value fills the three continuation bytes six bits at a time. 0x1F600 gives 9F, 98 and
    // 80, so the bytes F0 9F 98 80 are U+1F600. With F0 as the fixed lead byte, the valid results
    // run from U+10000 to U+3FFFF.
    const auto v = static_cast<unsigned long>(value);
    const char bytes[4] = {
        static_cast<char>(0xF0),
        static_cast<char>(0x80 + ((v >> 12) & 0x3F)),
        static_cast<char>(0x80 + ((v >> 6) & 0x3F)),
        static_cast<char>(0x80 + (v & 0x3F)),
    };
    const std::string_view utf8(bytes, 4);
    // A value below 0x10000 makes an overlong form, which is not valid UTF-8: 0x2600 gives F0 82
    // 98 80 and goes on to the single unit 0x2600 below.
    if (platform::utf16::isValidUtf8(utf8))
        return std::string(utf8);
    const char16_t unit = static_cast<char16_t>(v % 65536);
    return platform::utf16::toUtf8(std::u16string_view(&unit, 1));
}

std::string emojiWithStringCode(std::string_view code)
{
    // strtol needs a terminating zero, which a string_view does not promise, hence the copy. Text
    // that does not start with a hexadecimal number reads as 0.
    const std::string text(code);
    return emojiWithIntCode(std::strtol(text.c_str(), nullptr, 16));
}

bool isEmoji(std::string_view text)
{
    const auto units = platform::utf16::fromUtf8(text);
    if (units.empty())
        return false;
    const char16_t first = units[0];
    if (first >= 0xD800 && first <= 0xDBFF) {
        if (units.size() < 2)
            return false;
        // Joins the surrogate pair into a code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600, which is in the range. Units after the pair are not looked at.
        const char32_t point = 0x10000 + ((first - 0xD800) << 10) + (units[1] - 0xDC00);
        return point >= 0x1D000 && point <= 0x1F77F;
    }
    // Here the second unit alone decides: a digit followed by the enclosing keycap U+20E3 counts.
    // The table below is therefore reached only by texts of exactly one unit.
    if (units.size() >= 2)
        return units[1] == 0x20E3;
    return (first >= 0x2100 && first <= 0x27FF) || (first >= 0x2B05 && first <= 0x2B07)
        || (first >= 0x2934 && first <= 0x2935) || (first >= 0x3297 && first <= 0x3299) || first == 0x00A9
        || first == 0x00AE || first == 0x303D || first == 0x3030 || first == 0x2B55 || first == 0x2B1C
        || first == 0x2B1B || first == 0x2B50;
}

std::string md5(std::string_view text)
{
    return platform::crypto::md5Hex(text, platform::crypto::HexCase::Upper);
}

bool isValidateUrl(std::string_view text)
{
    // Compiled once, on the first call. The plus repeats only the p, so "http:" with nothing after
    // it matches, while "https:" stops at the s.
    static const auto pattern = platform::Regex::compile(R"(http+:[^\s]*)");
    return pattern && pattern->matchesWhole(text);
}

std::string stringByTrimmingLeftCharactersInSet(std::string_view text, const CharacterSet& set)
{
    const auto units = platform::utf16::fromUtf8(text);
    std::size_t start = 0;
    while (start < units.size() && set(units[start]))
        ++start;
    return platform::utf16::toUtf8(std::u16string_view(units).substr(start));
}

std::string stringByTrimmingRightCharactersInSet(std::string_view text, const CharacterSet& set)
{
    const auto units = platform::utf16::fromUtf8(text);
    std::size_t end = units.size();
    // Testing end first keeps the index in range when the text is empty or consists only of
    // characters in the set; both give "".
    while (end > 0 && set(units[end - 1]))
        --end;
    return platform::utf16::toUtf8(std::u16string_view(units).substr(0, end));
}

std::string trim(const std::optional<std::string>& text, const CharacterSet& set)
{
    if (!text)
        return {};
    return stringByTrimmingRightCharactersInSet(stringByTrimmingLeftCharactersInSet(*text, set), set);
}

std::string trimWhitespace(const std::optional<std::string>& text)
{
    return trim(text, whitespaceCharacterSet());
}

std::string trimNewline(const std::optional<std::string>& text)
{
    return trim(text, newlineCharacterSet());
}

std::string trimWhitespaceAndNewline(const std::optional<std::string>& text)
{
    return trim(text, whitespaceAndNewlineCharacterSet());
}

std::string addYearMonthDayBetweenStr(std::string_view yyyyMMdd)
{
    // The later indexes allow for the marks already in place: after "2024年" the month ends at 7,
    // and after "03月" the day ends at 10.
    return insertingAt(yyyyMMdd, {{4, u"年"}, {7, u"月"}, {10, u"日"}});
}

std::string addYearMonthDay(std::string_view yyyyMMdd)
{
    // Each mark brings two blanks, so "2024 年 " is 7 units long and the month ends at 9; the last
    // mark gets a blank only before it.
    return insertingAt(yyyyMMdd,
        {{4, u" "}, {5, u"年"}, {6, u" "}, {9, u" "}, {10, u"月"}, {11, u" "}, {14, u" "}, {15, u"日"}});
}

}

/*
 * Runs regular expressions over UTF-8 text and works with the results as ranges of UTF-16 units.
 * The link matchers send fixed patterns through findAll, which gives an empty list if a pattern
 * does not compile. The functions that take a caller's pattern return an absent value in that
 * case, so a bad pattern can be told from a search without matches. replaceCharactersAtIndexes
 * expects ranges found in the same text it is given.
 */
#include "kit/RegularExpressionManager.h"

#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"

namespace vq {

namespace {

// The "(86)" prefix is optional and becomes part of the match. No boundary is asked for, so eleven
// fitting digits inside a longer number match too.
constexpr const char* kMobilePattern = R"((\(86\))?(13[0-9]|15[0-35-9]|18[0125-9])\d{8})";
constexpr const char* kWebPattern =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?)|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";

std::vector<RegexFind> findAll(const char* pattern, std::string_view text)
{
    static const platform::Regex::Options options{.caseInsensitive = true, .dotMatchesLineSeparators = true};
    const auto regex = platform::Regex::compile(pattern, options);
    std::vector<RegexFind> finds;
    if (!regex)
        return finds;
    // One conversion for every match: a long text with many numbers stays linear.
    const auto units = platform::utf16::fromUtf8(text);
    for (const auto& match : regex->matches(text)) {
        const auto range = match.range();
        finds.push_back({{range.description(), platform::utf16::substringOfUnits(units, range)}});
    }
    return finds;
}

}

std::optional<std::vector<platform::Range>> ILRegularExpressionManager::itemIndexesWithPattern(std::string_view pattern,
                                                                                               std::string_view text)
{
    const auto regex = platform::Regex::compile(pattern, {.caseInsensitive = true});
    if (!regex)
        return std::nullopt;
    std::vector<platform::Range> ranges;
    for (const auto& match : regex->matches(text))
        ranges.push_back(match.range());
    return ranges;
}

std::vector<RegexFind> ILRegularExpressionManager::matchMobileLink(std::string_view text)
{
    return findAll(kMobilePattern, text);
}

std::vector<RegexFind> ILRegularExpressionManager::matchWebLink(std::string_view text)
{
    return findAll(kWebPattern, text);
}

std::string replaceCharactersAtIndexes(std::string_view text, const std::vector<platform::Range>& ranges,
                                       std::string_view replacement)
{
    auto units = platform::utf16::fromUtf8(text);
    const auto piece = platform::utf16::fromUtf8(replacement);
    long long shift = 0;
    for (const auto& range : ranges) {
        // Ranges refer to the original text, so each is moved by what earlier replacements
        // removed. In "abcdef" with {1, 2}, {4, 1} and "X", the first gives "aXdef" and a shift of
        // 1, and the second lands at 3 and gives "aXdXf". The shift is signed because a longer
        // piece makes it negative.
        const long long at = static_cast<long long>(range.location) - shift;
        // A list that does not fit the text (out of order, overlapping, too long) stops here
        // instead of writing outside it.
        if (at < 0 || static_cast<std::size_t>(at) > units.size())
            break;
        // A range that starts inside the text but runs past its end is cut at the end.
        const auto length = std::min(range.length, units.size() - static_cast<std::size_t>(at));
        units.replace(static_cast<std::size_t>(at), length, piece);
        shift += static_cast<long long>(range.length) - static_cast<long long>(piece.size());
    }
    return platform::utf16::toUtf8(units);
}

std::optional<std::vector<std::string>> itemsForPattern(std::string_view text, std::string_view pattern,
                                                        std::size_t captureGroupIndex)
{
    const auto regex = platform::Regex::compile(pattern, {.caseInsensitive = true});
    if (!regex)
        return std::nullopt;
    std::vector<std::string> items;
    const auto units = platform::utf16::fromUtf8(text);
    for (const auto& match : regex->matches(text)) {
        const auto range = match.range(captureGroupIndex);
        // A group that took no part in a match adds an empty string, so the items stay in step
        // with the matches.
        items.push_back(range.found() ? platform::utf16::substringOfUnits(units, range) : std::string());
    }
    return items;
}

}

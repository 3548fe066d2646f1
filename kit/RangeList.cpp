/*
 * Writes ranges as "{location, length}" text, shifted for replacements, and parses one such text
 * back. The parser eats a view from the front through small readers and gives up at the first
 * mismatch.
 */
#include "kit/RangeList.h"

#include <charconv>

namespace vq {

std::vector<std::string> offsetRangesInArrayBy(const std::vector<platform::Range>& ranges,
                                               std::size_t replacementLength)
{
    std::vector<std::string> shifted;
    shifted.reserve(ranges.size());
    std::size_t shift = 0;
    for (const auto& range : ranges) {
        // With a replacement length of 1, {2, 5} stays at 2 and makes the shift 4, so {10, 4}
        // moves to 6. For a replacement longer than its range the unsigned shift wraps, and
        // subtracting it moves later ranges right by the right amount.
        shifted.push_back(platform::Range{range.location - shift, replacementLength}.description());
        shift += range.length - replacementLength;
    }
    return shifted;
}

namespace {

void skipSpaces(std::string_view& text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
}

bool readNumber(std::string_view& text, std::size_t& value)
{
    skipSpaces(text);
    // from_chars accepts no sign for an unsigned value and reports overflow as an error, so such
    // numbers fail the whole parse.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    skipSpaces(text);
    return true;
}

bool readChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c)
        return false;
    text.remove_prefix(1);
    return true;
}

}

std::optional<platform::Range> rangeFromString(std::string_view text)
{
    platform::Range range;
    skipSpaces(text);
    if (!readChar(text, '{') || !readNumber(text, range.location) || !readChar(text, ',')
        || !readNumber(text, range.length) || !readChar(text, '}'))
        return std::nullopt;
    skipSpaces(text);
    if (!text.empty() || range.location > platform::Range::notFound - range.length)
        return std::nullopt;
    return range;
}

}

#pragma once

#include "platform/foundation/Range.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

// One find: the match's range in its "{location, length}" text form, mapped to the matched text.
using RegexFind = std::map<std::string, std::string>;

// Ready-made regular-expression searches; ranges are in UTF-16 units of the text.
class ILRegularExpressionManager {
public:
    // Ranges of all case-insensitive matches, in order; absent when the pattern does not compile.
    static std::optional<std::vector<platform::Range>> itemIndexesWithPattern(std::string_view pattern,
                                                                              std::string_view text);
    // Mainland mobile numbers, with an optional "(86)"; no boundary test, as the posts always had.
    static std::vector<RegexFind> matchMobileLink(std::string_view text);
    static std::vector<RegexFind> matchWebLink(std::string_view text);
};

// Every range (given in positions of the unchanged text, ascending, not overlapping) replaced by
// the replacement. Ranges that run past the text are cut to it.
std::string replaceCharactersAtIndexes(std::string_view text, const std::vector<platform::Range>& ranges,
                                       std::string_view replacement);

// The text of one capture group of every case-insensitive match, in order ("" when the group took
// no part); absent when the pattern does not compile.
std::optional<std::vector<std::string>> itemsForPattern(std::string_view text, std::string_view pattern,
                                                        std::size_t captureGroupIndex);

}

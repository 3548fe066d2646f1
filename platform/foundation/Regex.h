#pragma once

#include "platform/foundation/Range.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace platform {

// One match: ranges(0) is the whole match, range(i) capture group i. A group that took no part
// in the match has Range::notFound as its location.
struct RegexMatch {
    std::vector<Range> ranges;

    Range range(std::size_t group = 0) const
    {
        return group < ranges.size() ? ranges[group] : Range{Range::notFound, 0};
    }
};

struct RegexOptions {
    bool caseInsensitive = false;
    bool dotMatchesLineSeparators = false;
};

// A compiled regular expression (ICU syntax, as the phone platform's). Texts are UTF-8; every
// range is in UTF-16 code units of the text (see Range). Immutable and thread-safe.
class Regex {
public:
    using Options = RegexOptions;

    // Absent when the pattern does not compile; `error` then says why and where.
    static std::optional<Regex> compile(std::string_view pattern, Options options = {}, std::string* error = nullptr);

    const std::string& pattern() const { return m_source; }
    std::size_t numberOfCaptureGroups() const;

    // All matches over the whole text, in order.
    std::vector<RegexMatch> matches(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    // The whole text matches (a predicate's "SELF MATCHES").
    bool matchesWhole(std::string_view text) const;
    // Every match replaced by the template ("$1" a group, "\$" a dollar). Absent when the
    // template names a group the pattern does not have.
    std::optional<std::string> replacingMatches(std::string_view text, std::string_view replacementTemplate) const;

private:
    Regex(std::string source, std::shared_ptr<const icu::RegexPattern> pattern)
        : m_source(std::move(source))
        , m_pattern(std::move(pattern))
    {
    }

    std::string m_source;
    std::shared_ptr<const icu::RegexPattern> m_pattern;
};

}

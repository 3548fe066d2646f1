/*
 * Compiles a pattern once with ICU and runs searches through matchers made from it. Text comes in
 * as UTF-8 and becomes a UTF-16 string for ICU, whose offsets go out unchanged as ranges; only
 * replaced text is turned back into UTF-8. Listing all matches borrows a matcher kept per thread,
 * while the other searches make their own. ICU reports failure through a status, which ends here
 * as an empty or absent result.
 */
#include "platform/foundation/Regex.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/regex.h>

namespace platform {

namespace {

// A matcher of `pattern` reset to `input`, or null. Each thread keeps the last one it made:
// making one costs more than matching a post's text, and a feed matches a thousand with one
// pattern. Holding the pattern keeps its address from naming another one.
icu::RegexMatcher* matcherOf(const std::shared_ptr<const icu::RegexPattern>& pattern, const icu::UnicodeString& input)
{
    // Members are destroyed in reverse order, so the matcher goes before the pattern it refers to.
    struct Kept {
        std::shared_ptr<const icu::RegexPattern> pattern;
        std::unique_ptr<icu::RegexMatcher> matcher;
    };
    thread_local Kept kept;
    UErrorCode status = U_ZERO_ERROR;
    // Patterns are compared by address. ICU refers to the input without copying it, so the matcher
    // is usable only while the caller's string lives.
    if (kept.matcher && kept.pattern == pattern) {
        kept.matcher->reset(input);
        return kept.matcher.get();
    }
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        return nullptr;
    // Replacing the matcher first destroys the old one while its pattern is still held; the next
    // line may free that pattern.
    kept.matcher = std::move(matcher);
    kept.pattern = pattern;
    return kept.matcher.get();
}

RegexMatch matchOf(const icu::RegexMatcher& matcher)
{
    RegexMatch match;
    UErrorCode status = U_ZERO_ERROR;
    // Group 0 is the whole match, hence <=. For "(a)|(b)" on "b" this gives {0, 1}, then notFound
    // for group 1, whose start is -1, then {0, 1}.
    for (int32_t group = 0; group <= matcher.groupCount(); ++group) {
        const int32_t start = matcher.start(group, status);
        const int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || start < 0)
            match.ranges.push_back({Range::notFound, 0});
        else
            match.ranges.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
        // ICU calls do nothing when handed a failed status, so one bad group would otherwise spoil
        // those after it.
        status = U_ZERO_ERROR;
    }
    return match;
}
}

std::optional<Regex> Regex::compile(std::string_view pattern, Options options, std::string* error)
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.dotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icusupport::toUnicode(pattern), flags, where, status));
    if (U_FAILURE(status) || !compiled) {
        if (error) {
            *error = std::string(u_errorName(status));
            if (where.offset >= 0)
                *error += " at offset " + std::to_string(where.offset);
        }
        return std::nullopt;
    }
    return Regex(std::string(pattern), std::move(compiled));
}

std::size_t Regex::numberOfCaptureGroups() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::vector<RegexMatch> Regex::matches(std::string_view text) const
{
    std::vector<RegexMatch> found;
    // Must outlive the loop below, since the matcher reads from it.
    const icu::UnicodeString input = icusupport::toUnicode(text);
    icu::RegexMatcher* matcher = matcherOf(m_pattern, input);
    if (!matcher)
        return found;
    UErrorCode status = U_ZERO_ERROR;
    // Each find goes on from the previous match; a failure ends the search and keeps what was
    // found so far.
    while (matcher->find(status) && U_SUCCESS(status))
        found.push_back(matchOf(*matcher));
    return found;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const
{
    const icu::UnicodeString input = icusupport::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    return matchOf(*matcher);
}

bool Regex::matchesWhole(std::string_view text) const
{
    const icu::UnicodeString input = icusupport::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    // Unlike find, matches must span the input: "a" is found in "ab" but does not match it whole.
    return U_SUCCESS(status) && matcher->matches(status) && U_SUCCESS(status);
}

std::optional<std::string> Regex::replacingMatches(std::string_view text, std::string_view replacementTemplate) const
{
    const icu::UnicodeString input = icusupport::toUnicode(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(input, status));
    if (U_FAILURE(status))
        return std::nullopt;
    // With no match the result equals the input text.
    const icu::UnicodeString replaced = matcher->replaceAll(icusupport::toUnicode(replacementTemplate), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return icusupport::toUtf8(replaced);
}

}

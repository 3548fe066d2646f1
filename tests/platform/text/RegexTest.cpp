#include "platform/foundation/Regex.h"
#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {
const char* kEmotionCode = R"(\[em:(\d+):\])";
const char* kMobile = R"((\(86\))?(13[0-9]|15[0-35-9]|18[0125-9])\d{8})";

Regex compiled(const char* pattern, Regex::Options options = {})
{
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex.has_value()) << pattern;
    return regex ? *regex : *Regex::compile("");
}
}

TEST(Regex, RangesCountUtf16UnitsOfChineseTextAndEmoji)
{
    // 😀 is two units, each Chinese character one.
    const std::string text = "😀家长13912345678你好";
    auto match = compiled(kMobile).firstMatch(text);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->range(), (Range{4, 11}));
    EXPECT_EQ(utf16::substring(text, match->range()), "13912345678");
}

TEST(Regex, FindsAllMatchesWithTheirGroupsInOrder)
{
    const std::string text = "[em:12:]你好😀[EM:3:]!";
    auto matches = compiled(kEmotionCode, {.caseInsensitive = true}).matches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (Range{0, 8}));
    EXPECT_EQ(matches[0].range(1), (Range{4, 2}));
    EXPECT_EQ(matches[1].range(), (Range{12, 7}));
    EXPECT_EQ(matches[1].range(1), (Range{16, 1}));
    EXPECT_EQ(utf16::substring(text, matches[1].range(1)), "3");
    EXPECT_EQ(matches[0].range(5).location, Range::notFound);

    // Case matters without the option.
    EXPECT_EQ(compiled(kEmotionCode).matches(text).size(), 1u);
    EXPECT_TRUE(compiled(kEmotionCode).matches("没有表情").empty());
    EXPECT_EQ(compiled(kEmotionCode).firstMatch("没有表情"), std::nullopt);
}

TEST(Regex, OnePatternOverTextsInTurnFindsEachTextsOwnMatches)
{
    // A feed matches its posts one after another with one pattern, another pattern between.
    const auto emotion = compiled(kEmotionCode, {.caseInsensitive = true});
    const auto mobile = compiled(kMobile);
    const std::vector<std::string> texts{"[em:1:]今天[em:22:]", "没有表情", "", "😀[EM:3:]13912345678", "[em:1:]今天[em:22:]"};
    for (const auto& text : texts) {
        const auto found = emotion.matches(text);
        EXPECT_EQ(mobile.matches(text).size(), compiled(kMobile).matches(text).size()) << text;
        const auto fresh = compiled(kEmotionCode, {.caseInsensitive = true}).matches(text);
        ASSERT_EQ(found.size(), fresh.size()) << text;
        for (std::size_t i = 0; i < found.size(); ++i)
            EXPECT_EQ(found[i].ranges, fresh[i].ranges) << text;
        EXPECT_EQ(emotion.matches(text).size(), found.size()) << text << ": matched again";
    }
}

TEST(Regex, AGroupThatTookNoPartHasNoRange)
{
    auto match = compiled("(a)|(b)").firstMatch("xb");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->range(1).location, Range::notFound);
    EXPECT_EQ(match->range(2), (Range{1, 1}));
    EXPECT_EQ(compiled("(a)|(b)").numberOfCaptureGroups(), 2u);
}

TEST(Regex, WholeStringMatches)
{
    const auto url = compiled(R"(http+:[^\s]*)");
    const auto code = compiled("^[a-zA-Z0-9]{6}$");
    struct Case {
        const Regex& regex;
        const char* text;
        bool matches;
    };
    const Case cases[] = {
        {url, "http://example.com/a?b=1", true},
        {url, "httpp://example.com", true},
        {url, "https://example.com", false},
        {url, "HTTP://example.com", false},
        {url, "http://exa mple.com", false},
        {url, "/vq/moments", false},
        {url, "", false},
        {code, "abC123", true},
        {code, "abc12", false},
        {code, "abc1234", false},
        {code, "abc12😀", false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.regex.matchesWhole(row.text), row.matches) << row.text;
}

TEST(Regex, DotCrossesLineBreaksOnlyWhenAsked)
{
    EXPECT_FALSE(compiled("a.b").matchesWhole("a\nb"));
    EXPECT_TRUE(compiled("a.b", {.dotMatchesLineSeparators = true}).matchesWhole("a\nb"));
}

TEST(Regex, ReplacesEveryMatchWithATemplate)
{
    const auto regex = compiled(kEmotionCode);
    EXPECT_EQ(regex.replacingMatches("x[em:12:]😀[em:3:]", "<$1>"), "x<12>😀<3>");
    EXPECT_EQ(regex.replacingMatches("无", "<$1>"), "无");
    EXPECT_EQ(regex.replacingMatches("[em:1:]", R"(\$)"), "$");
    EXPECT_EQ(regex.replacingMatches("[em:1:]", "$5"), std::nullopt);
}

TEST(Regex, AnInvalidPatternFailsClearly)
{
    for (const char* pattern : {"(", "[a-", "a{2,1}", "*a", R"(\)"}) {
        std::string error;
        EXPECT_EQ(Regex::compile(pattern, {}, &error), std::nullopt) << pattern;
        EXPECT_NE(error.find("U_REGEX"), std::string::npos) << pattern << ": " << error;
    }
}

TEST(Regex, InvalidUtf8InTheTextCountsAsOneUnit)
{
    auto match = compiled(kEmotionCode).firstMatch("\xff[em:1:]");
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->range(), (Range{1, 7}));
}

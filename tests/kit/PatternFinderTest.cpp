/*
 * Checks how phone numbers, web links and free patterns are found in text, and how found ranges
 * are then replaced. A find pairs a printed "{location, length}" with the matched text, while
 * pattern searches give ranges that replaceCharactersAtIndexes takes directly. Locations count
 * UTF-16 units, so one emoji before a number moves it by two.
 */
#include "kit/RegularExpressionManager.h"

#include <gtest/gtest.h>

using vq::ILRegularExpressionManager;
using vq::RegexFind;

namespace {

TEST(PatternFinder, MobileNumbers)
{
    const struct {
        const char* text;
        std::vector<RegexFind> finds;
    } cases[] = {
        {"电话13912345678请回", {{{"{2, 11}", "13912345678"}}}},
        {"(86)13912345678", {{{"{0, 15}", "(86)13912345678"}}}},
        {"+8613912345678", {{{"{3, 11}", "13912345678"}}}},
        {"139123456789", {{{"{0, 11}", "13912345678"}}}},
        {"15012345678 18512345678", {{{"{0, 11}", "15012345678"}}, {{"{12, 11}", "18512345678"}}}},
        {"😀13812345678", {{{"{2, 11}", "13812345678"}}}},
        {"14012345678 15412345678 16012345678 17012345678 19012345678 1831234567", {}},
        {"", {}},
    };
    // The rows fix the borders of a find: a run of 12 digits still gives its first 11, "(86)"
    // becomes part of the find while "+86" is left out, and a run of ten digits gives nothing.
    for (const auto& c : cases)
        EXPECT_EQ(ILRegularExpressionManager::matchMobileLink(c.text), c.finds) << c.text;
}

TEST(PatternFinder, WebLinks)
{
    const auto finds = ILRegularExpressionManager::matchWebLink("看 https://vq.example.com/a?b=1 和 www.example.cn");
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_EQ(finds[0], (RegexFind{{"{2, 28}", "https://vq.example.com/a?b=1"}}));
    EXPECT_EQ(finds[1], (RegexFind{{"{33, 14}", "www.example.cn"}}));
}

TEST(PatternFinder, ReplacingRangesShiftsByWhatWasRemoved)
{
    const std::string text = "a[em:1:]b[em:12:]c😀";
    const auto ranges = ILRegularExpressionManager::itemIndexesWithPattern(R"(\[EM:\d+:\])", text);
    ASSERT_TRUE(ranges);
    ASSERT_EQ(ranges->size(), 2u);
    EXPECT_EQ((*ranges)[0], (platform::Range{1, 7}));
    EXPECT_EQ((*ranges)[1], (platform::Range{9, 8}));
    // Both ranges refer to the untouched text: once seven units have become one space, the second
    // range starts at 3 instead of 9.
    const auto replaced = vq::replaceCharactersAtIndexes(text, *ranges, " ");
    EXPECT_EQ(replaced, "a b c😀");
    EXPECT_EQ(vq::replaceCharactersAtIndexes(text, {}, " "), text);
    // A list that does not fit the text changes only what lies inside it.
    EXPECT_EQ(vq::replaceCharactersAtIndexes("abc", {{1, 10}}, "-"), "a-");
    EXPECT_EQ(vq::replaceCharactersAtIndexes("abc", {{9, 1}}, "-"), "abc");
}

TEST(PatternFinder, CaptureGroupsAndBadPatterns)
{
    EXPECT_EQ(vq::itemsForPattern("x[em:3:]y[EM:15:]", R"(\[em:(\d+):\])", 1), (std::vector<std::string>{"3", "15"}));
    EXPECT_EQ(vq::itemsForPattern("nothing", R"(\[em:(\d+):\])", 1), std::vector<std::string>{});
    // The match "a" leaves group 1 unset and still adds an empty string, so results stay in step
    // with matches.
    EXPECT_EQ(vq::itemsForPattern("ab", "a|(b)", 1), (std::vector<std::string>{"", "b"}));
    // A pattern that does not compile gives nullopt, which callers can tell from the empty list
    // for no match.
    EXPECT_EQ(vq::itemsForPattern("x", "([", 1), std::nullopt);
    EXPECT_EQ(ILRegularExpressionManager::itemIndexesWithPattern("([", "x"), std::nullopt);
    EXPECT_EQ(ILRegularExpressionManager::itemIndexesWithPattern("z", "x"), std::vector<platform::Range>{});
}

}

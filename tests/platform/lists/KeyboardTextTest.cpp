/*
 * Checks the helpers that edit UTF-8 text by UTF-16 ranges and find whole characters in it. Ranges
 * that cut a surrogate pair or pass the end give nullopt.
 */
#include "platform/ui/KeyboardText.h"

#include <gtest/gtest.h>

using platform::Range;
namespace kt = platform::ui::keyboardtext;

TEST(KeyboardText, ReplacesByUtf16Range)
{
    struct Case {
        const char* text;
        Range range;
        const char* replacement;
        std::optional<std::string> expected;
    };
    // In "a😀b" the emoji fills units 1 and 2 and b is unit 3. A start equal to the length is
    // allowed and appends.
    const Case cases[] = {
        {"你好", {2, 0}, "吗", "你好吗"},
        {"a😀b", {1, 2}, "", "ab"},
        {"a😀b", {3, 1}, "c", "a😀c"},
        {"abc", {0, 3}, "你", "你"},
        {"a😀b", {2, 1}, "x", std::nullopt},  // cuts the emoji's surrogate pair
        {"a😀b", {1, 1}, "x", std::nullopt},
        {"abc", {2, 5}, "x", std::nullopt},   // past the end
        {"abc", {4, 0}, "x", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kt::replaced(c.text, c.range, c.replacement), c.expected) << c.text << " @" << c.range.location;
}

TEST(KeyboardText, SplitsIntoPerceivedCharacters)
{
    const std::vector<std::string> expected{"你", "👍🏻", "e\xCC\x81", "!"};
    EXPECT_EQ(kt::characters("你👍🏻e\xCC\x81!"), expected);
    EXPECT_TRUE(kt::characters("").empty());
}

TEST(KeyboardText, BackspaceRemovesAWholeCharacter)
{
    // The thumb and its skin tone take two units each, so one backspace covers four.
    EXPECT_EQ(kt::characterBefore("a👍🏻", 5), (Range{1, 4}));
    EXPECT_EQ(kt::characterBefore("你好", 1), (Range{0, 1}));
    // At the start there is nothing before, hence an empty range.
    EXPECT_EQ(kt::characterBefore("abc", 0), (Range{0, 0}));
}

#include "platform/ui/KeyboardText.h"

#include <gtest/gtest.h>

using platform::TextRange;
namespace kt = platform::keyboardtext;

TEST(KeyboardText, CountsUtf16UnitsOfChineseAndEmoji)
{
    EXPECT_EQ(kt::utf16Length(""), 0u);
    EXPECT_EQ(kt::utf16Length("abc"), 3u);
    EXPECT_EQ(kt::utf16Length("你好"), 2u);
    EXPECT_EQ(kt::utf16Length("😀"), 2u);
    EXPECT_EQ(kt::utf16Length("👍🏻"), 4u);
}

TEST(KeyboardText, ReplacesByUtf16Range)
{
    struct Case {
        const char* text;
        TextRange range;
        const char* replacement;
        std::optional<std::string> expected;
    };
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
    EXPECT_EQ(kt::characterBefore("a👍🏻", 5), (TextRange{1, 4}));
    EXPECT_EQ(kt::characterBefore("你好", 1), (TextRange{0, 1}));
    EXPECT_EQ(kt::characterBefore("abc", 0), (TextRange{0, 0}));
    EXPECT_EQ(kt::substring("a😀b", {1, 2}), "😀");
}

#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Utf16, LengthCountsUnitsAsThePhoneDoes)
{
    struct Case {
        const char* text;
        std::size_t units;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"家长", 2},
        {"😀", 2},
        {"a😀b", 4},
        {"👨‍👩‍👧", 8},            // three people joined by two zero-width joiners
        {"\xff", 1},             // a byte that never starts a character
        {"\xe5\xae", 1},         // a cut-off Chinese character
        {"\xf0\x9f\x98", 1},     // a cut-off emoji
        {"\xc0\xaf", 2},         // an over-long slash
        {"\xed\xa0\x80", 3},     // an encoded surrogate
        {"a\xe5\xae" "b", 3},
    };
    for (const auto& row : cases)
        EXPECT_EQ(utf16::length(row.text), row.units) << row.text;
}

TEST(Utf16, ConvertsBothWaysAndReplacesWhatIsBroken)
{
    const std::string text = "家长 a😀";
    EXPECT_EQ(utf16::fromUtf8(text), u"家长 a😀");
    EXPECT_EQ(utf16::toUtf8(utf16::fromUtf8(text)), text);

    EXPECT_EQ(utf16::fromUtf8("a\xff" "b"), u"a\uFFFDb");
    EXPECT_EQ(utf16::toUtf8(std::u16string{u'a', char16_t(0xD83D), u'b'}), "a\uFFFDb");  // lone lead
    EXPECT_EQ(utf16::toUtf8(std::u16string{char16_t(0xDE00)}), "\uFFFD");                 // lone trail
}

TEST(Utf16, TellsValidUtf8)
{
    EXPECT_TRUE(utf16::isValidUtf8(""));
    EXPECT_TRUE(utf16::isValidUtf8("家长😀"));
    EXPECT_FALSE(utf16::isValidUtf8("\xff"));
    EXPECT_FALSE(utf16::isValidUtf8("\xf0\x9f\x98"));
    EXPECT_FALSE(utf16::isValidUtf8("\xed\xa0\x80"));
    EXPECT_FALSE(utf16::isValidUtf8("\xf0\x80\x98\x84"));  // an emoji's bytes without plane bits
}

TEST(Utf16, CodePointsInOrder)
{
    EXPECT_EQ(utf16::codePoints("a😀家\xff"), (std::u32string{U'a', U'\U0001F600', U'家', U'\uFFFD'}));
}

TEST(Utf16, SubstringsNeverSplitASurrogatePair)
{
    // Units: a 0, 😀 1-2, b 3, 家 4.
    const std::string text = "a😀b家";
    struct Case {
        Range range;
        const char* expected;
    };
    const Case cases[] = {
        {{0, 1}, "a"},
        {{1, 2}, "😀"},
        {{0, 2}, "a😀"},   // ends inside the pair: takes the whole emoji
        {{2, 1}, "😀"},    // starts inside the pair
        {{2, 2}, "😀b"},
        {{3, 10}, "b家"},  // cut to the text
        {{5, 0}, ""},
        {{9, 1}, ""},
        {{Range::notFound, 0}, ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(utf16::substring(text, row.range), row.expected) << row.range.description();
}

TEST(Utf16, OffsetsTranslateBetweenBytesAndUnits)
{
    // Bytes: a 0, 😀 1-4, b 5; units: a 0, 😀 1-2, b 3.
    const std::string text = "a😀b";
    EXPECT_EQ(utf16::byteOffset(text, 0), 0u);
    EXPECT_EQ(utf16::byteOffset(text, 1), 1u);
    EXPECT_EQ(utf16::byteOffset(text, 2), 1u);
    EXPECT_EQ(utf16::byteOffset(text, 3), 5u);
    EXPECT_EQ(utf16::byteOffset(text, 4), 6u);
    EXPECT_EQ(utf16::byteOffset(text, 99), 6u);

    EXPECT_EQ(utf16::unitOffset(text, 0), 0u);
    EXPECT_EQ(utf16::unitOffset(text, 1), 1u);
    EXPECT_EQ(utf16::unitOffset(text, 3), 1u);
    EXPECT_EQ(utf16::unitOffset(text, 5), 3u);
    EXPECT_EQ(utf16::unitOffset(text, 6), 4u);
    EXPECT_EQ(utf16::unitOffset(text, 99), 4u);
}

TEST(Range, DescribesItselfAsThePlatformDoes)
{
    EXPECT_EQ((Range{4, 11}).description(), "{4, 11}");
    EXPECT_EQ((Range{4, 11}).end(), 15u);
    EXPECT_FALSE((Range{Range::notFound, 0}).found());
}

#include "platform/foundation/Utf16.h"

#include <gtest/gtest.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <vector>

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

namespace {

// Each character's first byte and its UTF-16 units, read with ICU's checked decoding alone.
struct Decoded {
    std::vector<std::size_t> starts;
    std::u16string units;
};

Decoded decodedByIcu(std::string_view text)
{
    Decoded decoded;
    for (std::size_t i = 0; i < text.size();) {
        decoded.starts.push_back(i);
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(text.data(), i, text.size(), c);
        if (c > 0xFFFF) {
            decoded.units += static_cast<char16_t>(U16_LEAD(c));
            decoded.units += static_cast<char16_t>(U16_TRAIL(c));
        } else {
            decoded.units += static_cast<char16_t>(c);
        }
    }
    return decoded;
}

}

TEST(Utf16, CommonCharactersReadAsEveryOther)
{
    // ASCII and the three-byte characters of Chinese text are read on a shorter road than the
    // rest; each text reads as ICU's checked decoding reads it.
    const std::string texts[] = {
        "plain ASCII, 0-9",
        "今天的户外活动很成功，孩子们玩得很开心。",
        "\xe1\x80\x80\xec\xbf\xbf\xee\x80\x80\xef\xbf\xbf", // U+1000, U+CFFF, U+E000, U+FFFF
        "\xe0\xa0\x80\xed\x9f\xbf",                         // U+0800 and U+D7FF: leads with narrower seconds
        "\xe0\x80\xaf|\xe0\x9f\xbf",                        // over-long three-byte forms
        "\xed\xa0\x80|\xed\xbf\xbf",                        // encoded surrogates
        "\xe5\xae|\xe5|\xe5",                               // cut-off characters, the last at the end
        "\xe5\xae\x41\xe5\x41\xae",                         // a lead with a non-continuation after it
        "\x80\xbf\xe5\xae\xb6\xae",                         // stray continuations
        "é ü ß \xc2\x80 \xdf\xbf \xc1\xbf",                 // two-byte characters and an over-long one
        "😀a👨‍👩‍👧\xf0\x9f\x98|\xf4\x90\x80\x80|\xf8\x88\x80\x80\x80", // four bytes, cut off, past U+10FFFF, five
        "家\xef\xbf\xbd长\xff\xfe",
    };
    for (const auto& text : texts) {
        const Decoded expected = decodedByIcu(text);
        EXPECT_EQ(utf16::length(text), expected.units.size()) << text;
        EXPECT_EQ(utf16::fromUtf8(text), expected.units) << text;
        // The byte where the character holding each unit starts, asked one by one, in order
        // through one reader, and backwards through another.
        std::vector<std::size_t> bytes;
        for (std::size_t i = 0, c = 0; i < expected.units.size(); ++i) {
            bytes.push_back(expected.starts[c]);
            // Both halves of a pair are in its character.
            if (!U16_IS_LEAD(expected.units[i]))
                ++c;
        }
        // At and past the end: the text's size.
        bytes.push_back(text.size());
        bytes.push_back(text.size());
        utf16::ByteOffsets ascending(text);
        utf16::ByteOffsets descending(text);
        for (std::size_t unit = 0; unit < bytes.size(); ++unit) {
            EXPECT_EQ(utf16::byteOffset(text, unit), bytes[unit]) << text << " unit " << unit;
            EXPECT_EQ(ascending.at(unit), bytes[unit]) << text << " unit " << unit;
            const std::size_t back = bytes.size() - 1 - unit;
            EXPECT_EQ(descending.at(back), bytes[back]) << text << " unit " << back;
        }
        if (HasFailure())
            return;
    }
}

TEST(Range, DescribesItselfAsThePlatformDoes)
{
    EXPECT_EQ((Range{4, 11}).description(), "{4, 11}");
    EXPECT_EQ((Range{4, 11}).end(), 15u);
    EXPECT_FALSE((Range{Range::notFound, 0}).found());
}

/*
 * Checks how hex text becomes a Color, through a table of inputs with the expected colour, or
 * nullopt where the text must be refused. Color::fromHex reports a refusal, while Color::hex gives
 * the clear colour instead.
 */
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

using platform::Color;

namespace {

struct HexCase {
    const char* text;
    std::optional<Color> expected;
};

const Color kGrey{0xF2 / 255.0, 0xF2 / 255.0, 0xF2 / 255.0, 1};

class HexColor : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexColor, Parses)
{
    const auto& c = GetParam();
    EXPECT_EQ(Color::fromHex(c.text), c.expected) << c.text;
}

// After an optional # or 0x, 3, 4, 6 or 8 digits are accepted, while 5 or 10 are not. In the short
// forms each digit is divided by 255 as it stands and not doubled, so "#F2F2" gives a red of
// 15/255, not 1, and its last 2 is the alpha. Without alpha digits the colour is opaque.
INSTANTIATE_TEST_SUITE_P(Table, HexColor,
    ::testing::Values(
        HexCase{"#F2F2F2", kGrey},
        HexCase{"f2f2f2", kGrey},
        HexCase{" \n#f2F2f2\t", kGrey},
        HexCase{"0XF2F2F2", kGrey},
        HexCase{"0xf2f2f2", kGrey},
        HexCase{"#F2F2F2FF", kGrey},
        HexCase{"9dbf9a", Color{0x9d / 255.0, 0xbf / 255.0, 0x9a / 255.0, 1}},
        HexCase{"#00000080", Color{0, 0, 0, 0x80 / 255.0}},
        HexCase{"#F2F2", Color{15 / 255.0, 2 / 255.0, 15 / 255.0, 2 / 255.0}},
        HexCase{"#FFF", Color{15 / 255.0, 15 / 255.0, 15 / 255.0, 1}},
        HexCase{"#G0FFFF", Color{0, 1, 1, 1}}, // a pair not starting with a hex digit reads 0
        HexCase{"#F2F2F", std::nullopt},
        HexCase{"", std::nullopt},
        HexCase{"   ", std::nullopt},
        HexCase{"#", std::nullopt},
        HexCase{"##F2F2F2", std::nullopt},
        HexCase{"F2F2F2F2F2", std::nullopt}));

TEST(Color, HexLiteralFallsBackToClear)
{
    EXPECT_EQ(Color::hex("#333333"), Color::gray(0x33 / 255.0));
    EXPECT_TRUE(Color::hex("nope!").isClear());
    EXPECT_EQ(Color::white().withAlpha(0.5).alpha, 0.5);
}

}

/*
 * Checks how hex strings become colours, in two forms that report failure differently. With one
 * argument the result is an optional, empty for unreadable lengths; with an alpha argument it is a
 * plain Color, clear on failure.
 */
#include "kit/ColorHex.h"

#include <gtest/gtest.h>

using platform::Color;
using vq::colorWithHexString;

TEST(ColorHex, SixDigitFormsAgree)
{
    const Color grey{0xF2 / 255.0, 0xF2 / 255.0, 0xF2 / 255.0, 1};
    for (const char* text : {"#F2F2F2", "f2f2f2", "  #f2F2f2\n", "0XF2F2F2", "0xf2f2f2", "#F2F2F2FF"})
        EXPECT_EQ(colorWithHexString(text), grey) << text;
    EXPECT_EQ(colorWithHexString("9dbf9a"), (Color{0x9d / 255.0, 0xbf / 255.0, 0x9a / 255.0, 1}));
}

TEST(ColorHex, OtherLengthsAndOddDigits)
{
    EXPECT_EQ(colorWithHexString("#F2F2F"), std::nullopt);
    EXPECT_EQ(colorWithHexString(""), std::nullopt);
    EXPECT_EQ(colorWithHexString("#"), std::nullopt);
    // Eight digits carry alpha in the last pair: 0x80 / 255 is about 0.502.
    EXPECT_EQ(colorWithHexString("#F2F2F280")->alpha, 0x80 / 255.0);
    // Short forms: each digit over 255.
    EXPECT_EQ(colorWithHexString("#F2F2"), (Color{15 / 255.0, 2 / 255.0, 15 / 255.0, 2 / 255.0}));
    // A pair that does not start with a digit reads 0; one that does reads its leading digits.
    EXPECT_EQ(colorWithHexString("GG1GFF"), (Color{0, 1 / 255.0, 1, 1}));
}

TEST(ColorHex, WithAlpha)
{
    EXPECT_EQ(colorWithHexString("F2F2F", 1.0), Color::clear());
    EXPECT_EQ(colorWithHexString("#F2F2F2", 0.5), (Color{0xF2 / 255.0, 0xF2 / 255.0, 0xF2 / 255.0, 0.5}));
    EXPECT_EQ(colorWithHexString("0X#F2F2F2", 1.0).alpha, 1.0);
    // Eight digits are refused when alpha is passed separately, though the form with one argument
    // accepts them.
    EXPECT_EQ(colorWithHexString("#F2F2F2F2", 1.0), Color::clear());
}

/*
 * Checks text measurement and layout against relations that hold whatever the exact glyph widths
 * are: wrapped text is taller, a line limit caps the height, and a measured width fits its own
 * text. Most checks compare one measurement with another or with the font's line height. The
 * layout tests at the end look at glyphs and at the font Pango picked, so they depend on the fonts
 * installed.
 */
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasure.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

using namespace platform;

namespace {

// Mixes Chinese, which can break between most characters, with English words, and is long enough
// to need more than three lines at the widths used below.
const std::string kLong = "幼儿园今天组织了春游活动，孩子们在公园里放风筝、做游戏，度过了愉快的一天。Parents are welcome to join.";

TEST(TextMeasure, WrappingAtAWidthIncreasesHeight)
{
    const Font font = Font::systemFont(15);
    const Size oneLine = TextMeasure::size(kLong, font);
    const Size wrapped = TextMeasure::size(kLong, font, {100, TextMeasure::kUnlimited});
    EXPECT_GT(oneLine.width, 100);
    EXPECT_LE(wrapped.width, 100);
    EXPECT_GT(wrapped.height, 2 * oneLine.height);
    EXPECT_NEAR(oneLine.height, font.lineHeight(), 0.5);
}

TEST(TextMeasure, ChineseHasWidthAndBoldIsWider)
{
    const Size regular = TextMeasure::size("家园共育", Font::systemFont(16));
    // Four full-width characters at 16 points take about 64; the factor 0.9 lowers the bound to
    // 57.6 to leave room for the font.
    EXPECT_GT(regular.width, 4 * 16 * 0.9);
    EXPECT_GT(regular.height, 16);
    // Equal widths pass too, so this only rules out bold being narrower.
    EXPECT_GE(TextMeasure::size("Vaxiqo", Font::boldSystemFont(16)).width, TextMeasure::size("Vaxiqo", Font::systemFont(16)).width);
}

TEST(TextMeasure, EmptyTextHasNoSize)
{
    EXPECT_EQ(TextMeasure::size("", Font::systemFont(15)), Size{});
    EXPECT_EQ(TextMeasure::lineCount("", TextStyle{}, 100), 0);
}

TEST(TextMeasure, LineLimitAndSpacing)
{
    TextStyle style;
    style.font = Font::systemFont(14);
    const int all = TextMeasure::lineCount(kLong, style, 80);
    // Without more than three lines, the limit of two below would cut nothing and prove little.
    ASSERT_GT(all, 3);

    style.numberOfLines = 2;
    EXPECT_EQ(TextMeasure::lineCount(kLong, style, 80), 2);
    const double twoLines = TextMeasure::size(kLong, style, 80).height;
    style.lineBreakMode = LineBreakMode::TruncatingTail;
    EXPECT_EQ(TextMeasure::lineCount(kLong, style, 80), 2);
    EXPECT_NEAR(TextMeasure::size(kLong, style, 80).height, twoLines, 0.01);

    style.lineSpacing = 10;
    // Spacing goes between lines only: two lines have one gap, so the height grows by 10, not 20.
    EXPECT_NEAR(TextMeasure::size(kLong, style, 80).height, twoLines + 10, 0.01);
}

TEST(TextMeasure, MaxHeightKeepsWholeLinesButAtLeastOne)
{
    const Font font = Font::systemFont(15);
    const Size full = TextMeasure::size(kLong, font, {80, TextMeasure::kUnlimited});
    // A height of 1 is less than any line needs, yet the first line is still kept whole.
    const Size tiny = TextMeasure::size(kLong, font, {80, 1});
    EXPECT_NEAR(tiny.height, font.lineHeight(), 0.5);
    EXPECT_LT(tiny.height, full.height);
}

TEST(TextMeasure, NewlinesBreakEvenWithoutAWidth)
{
    EXPECT_EQ(TextMeasure::lineCount("一\n二\n三", TextStyle{}), 3);
}

TEST(TextMeasure, RunsChangeTheMeasuredSize)
{
    AttributedText text{"价格 ¥120", {}};
    const Size plain = TextMeasure::size(text, TextStyle{});
    // Counted in characters, start 3 and length 4 cover "¥120"; the 30-point font there makes the
    // whole line taller.
    text.runs.push_back({3, 4, Font::boldSystemFont(30), Color::hex("#FF0000")});
    EXPECT_GT(TextMeasure::size(text, TextStyle{}).height, plain.height);
    // A run past the end is clamped, not a crash.
    text.runs.push_back({100, 5, Font::systemFont(40), std::nullopt});
    EXPECT_NO_THROW(TextMeasure::size(text, TextStyle{}));
}



TEST(TextMeasure, TextFitsItsOwnMeasuredWidth)
{
    TextStyle style;
    style.font = Font::systemFont(13);
    for (const char* text : {"班级圈", "Hello, parents of class 3", "宝宝今天吃了两碗饭 and slept well"}) {
        // Feeding the width back must not wrap the text: a width rounded down even slightly would
        // push the last word or character onto a second line.
        const Size measured = TextMeasure::size(text, style);
        EXPECT_EQ(TextMeasure::lineCount(text, style, measured.width), 1) << text;
        EXPECT_EQ(TextMeasure::size(text, style, measured.width), measured) << text;
    }
}



TEST(TextLayout, ChineseHasGlyphsNotBoxes)
{
    for (const Font& font : {Font::systemFont(15), Font::boldSystemFont(15)}) {
        TextStyle style;
        style.font = font;
        const auto layout = TextLayout::make({"请输入手机号 登录 確定 ¥12.5", {}}, style, 300);
        EXPECT_EQ(layout->unknownGlyphCount(), 0);
        EXPECT_EQ(layout->lineCount(), 1);
    }
}

// Han characters in a family without them (the post text's) are drawn with the Simplified
// Chinese forms, not the Japanese face's ("骨" and "说" differ between the two).
TEST(TextLayout, HanFallbackIsSimplifiedChinese)
{
    for (const Font& font : {Font("Helvetica", 15), Font("NoSuchFamily", 15), Font::systemFont(15)}) {
        PangoLayout* layout = TextLayout::bareLayout("骨说 abc", font);
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        ASSERT_NE(line, nullptr);
        // The text starts with the Han characters, so the first run holds the font chosen for
        // them, not the one for "abc".
        const auto* first = static_cast<PangoGlyphItem*>(line->runs->data);
        PangoFontDescription* described = pango_font_describe(first->item->analysis.font);
        EXPECT_STREQ(pango_font_description_get_family(described), "Noto Sans CJK SC") << font.family();
        // The description is a new copy to be freed here, while the font it describes still
        // belongs to the layout's item.
        pango_font_description_free(described);
        g_object_unref(layout);
    }
}

}

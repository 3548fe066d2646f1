/*
 * Checks that a text laid out in pieces gets the same lines as one laid out at once. longText
 * builds texts big enough to be cut up, and oneLayout supplies the reference by raising the piece
 * size for a single call. The last test drives PieceTypesetter by hand to show that it can stop
 * part way and go on without changing lines already given out.
 */
#include "kit/ZKTextTypesetter.h"

#include "tests/support/MainLoopFixture.h"
#include "tests/support/RepeatedText.h"

#include <gtest/gtest.h>

using vq::ZKTextView;

namespace {

class ZKTextTypesetterTest : public vqtest::MainLoopTest {};

constexpr int kWidth = 300 * PANGO_SCALE;

// A text above the whole-layout limit, so it is laid out in pieces at the usual piece size.
std::string longText(const std::string& paragraph)
{
    // The division rounds down, so the extra copy takes the text past three times the limit.
    return vqtest::repeated(paragraph, static_cast<int>(3 * ZKTextView::kLaidOutWholeUpTo / paragraph.size()) + 1);
}

// The text laid out as one layout: pieces as large as the text.
std::shared_ptr<ZKTextView::Typeset> oneLayout(const std::string& text)
{
    // The piece size is a shared setting; left raised, it would make later calls lay out in one
    // piece too.
    const std::size_t saved = ZKTextView::pieceBytes();
    ZKTextView::pieceBytes() = std::size_t{1} << 40;
    auto typeset = vq::typesetPieces(text, {}, kWidth);
    ZKTextView::pieceBytes() = saved;
    return typeset;
}

TEST_F(ZKTextTypesetterTest, PiecesLaidOutGiveTheLinesOfOneLayout)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one long paragraph", longText("Lunch was rice and soup, and everyone finished their bowls today. ")},
        {"many paragraphs", longText("The class planted beans in the garden.\n")},
        {"ending in a line break", longText("Nap time ran long this afternoon. ") + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pieces = vq::typesetPieces(c.text, {}, kWidth);
        const auto whole = oneLayout(c.text);
        EXPECT_GT(pieces->pieces.size(), 1u);
        EXPECT_EQ(whole->pieces.size(), 1u);
        EXPECT_TRUE(pieces->whole);
        // The loop indexes both lists, so unequal counts must end the test here.
        ASSERT_EQ(pieces->lines.size(), whole->lines.size());
        for (std::size_t i = 0; i < whole->lines.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pieces->lines[i].range, whole->lines[i].range);
            EXPECT_EQ(pieces->lines[i].byte, whole->lines[i].byte);
            EXPECT_EQ(pieces->lines[i].byteEnd, whole->lines[i].byteEnd);
            EXPECT_DOUBLE_EQ(pieces->lines[i].width, whole->lines[i].width);
        }
    }
}

TEST_F(ZKTextTypesetterTest, EdgesOfAText)
{
    // A line break counts in the line it ends and opens no further line at the end of the text. In
    // "ab\n\ncd", {0, 3} is "ab" with its break, {3, 1} the blank line's own break and {4, 2}
    // "cd".
    const struct {
        const char* name;
        std::string text;
        std::vector<platform::Range> lines; // UTF-16
    } cases[] = {
        {"empty", "", {{0, 0}}},
        {"one line", "abc", {{0, 3}}},
        {"ending in a line break", "abc\n", {{0, 4}}},
        {"a blank line between", "ab\n\ncd", {{0, 3}, {3, 1}, {4, 2}}},
        {"two line breaks at the end", "ab\n\n", {{0, 3}, {3, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto typeset = vq::typesetPieces(c.text, {}, kWidth);
        EXPECT_TRUE(typeset->whole);
        ASSERT_EQ(typeset->lines.size(), c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(typeset->lines[i].range, c.lines[i]) << i;
    }
}

TEST_F(ZKTextTypesetterTest, LayingOutStopsAfterTheLinesWantedAndResumes)
{
    const std::string text = longText("Parents' evening is on Friday at six o'clock. ");
    const std::vector<ZKTextView::EmotionRun> emotions;
    vq::PieceTypesetter typesetter(text, emotions, kWidth);
    // False means that text is still left over.
    EXPECT_FALSE(typesetter.layOutThrough(6));
    const auto first = typesetter.snapshot();
    EXPECT_GE(first->lines.size(), 6u);
    EXPECT_FALSE(first->whole);
    // No text has this many lines, so the call runs to the end.
    EXPECT_TRUE(typesetter.layOutThrough(std::numeric_limits<std::size_t>::max()));
    const auto all = typesetter.finish();
    EXPECT_EQ(all->lines.size(), oneLayout(text)->lines.size());
    for (std::size_t i = 0; i < first->lines.size(); ++i)
        EXPECT_EQ(first->lines[i].range, all->lines[i].range) << i;
}

}

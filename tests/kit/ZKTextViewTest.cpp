#include "kit/RangeList.h"
#include "kit/ZKTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/graphics/ImageContext.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/TouchDriver.h"
#include "tests/support/MainLoopFixture.h"
#include "tests/support/RepeatedText.h"
#include "tests/kit/InkExtent.h"

#include <cairo.h>
#include <gtest/gtest.h>

using platform::Range;
using platform::Rect;
using vq::ZKTextView;

namespace {

// The display form of a post: each emotion code replaced by one space.
std::string displayText(const std::string& content)
{
    const auto codes = vq::ILRegularExpressionManager::itemIndexesWithPattern(R"(\[em:(\d+):\])", content);
    return vq::replaceCharactersAtIndexes(content, codes.value_or(std::vector<Range>{}), " ");
}

std::shared_ptr<ZKTextView> postView(const std::string& content, double width = 300, bool draw = false)
{
    auto view = ZKTextView::make({0, 0, width, 0});
    view->setIsDraw(draw);
    const auto shown = displayText(content);
    view->setAttributedData(vq::ILRegularExpressionManager::matchMobileLink(shown));
    view->setOldString(content, shown);
    view->setFrame({0, 0, width, view->getTextHeight()});
    return view;
}

// Rows (in points, at scale 1) that hold any drawn pixel.
std::pair<int, int> inkedRows(ZKTextView& view)
{
    platform::ImageContext context(view.bounds().size, 1);
    view.draw(context, view.bounds());
    const auto image = context.image();
    int first = -1;
    int last = -1;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            if (image->pixel(x, y).alpha > 0.2) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

class RecordingDelegate : public vq::ZKCoretextDelegate {
public:
    void clickZKCoretext(std::int64_t tag) override { tags.push_back(tag); }
    std::vector<std::int64_t> tags;
};

class ZKTextViewTest : public vqtest::MainLoopTest {};

}

TEST_F(ZKTextViewTest, EmotionCodesBecomeImagesInNineteenPointGaps)
{
    const struct {
        const char* content;
        std::vector<ZKTextView::EmotionRun> runs;
    } cases[] = {
        {"a[em:12:]b", {{{1, 1}, "12"}}},
        {"A[EM:3:]", {{{1, 1}, "3"}}}, // upper case, and a code at the very end
        {"[em:1:]今天[em:101:]好", {{{0, 1}, "1"}, {{3, 1}, "101"}}},
        {"没有表情", {}},
        // Names are cut from the text after characters of every length, broken ones too.
        {"😀家[em:5:]", {{{3, 1}, "5"}}},
        {"\xff\xe5\xae[em:7:]x[em:８９:]", {{{2, 1}, "7"}, {{4, 1}, "８９"}}},
        // Only a whole code counts: the last opening before a closing one, digits and no more.
        {"[em:[em:4:]", {{{4, 1}, "4"}}},
        {"[Em:]x[em::][em:1][em:2:]", {{{18, 1}, "2"}}},
        {"[em:12:x] [em:12", {}},
        {"[em:3:]][em:٤:]", {{{0, 1}, "3"}, {{2, 1}, "٤"}}},
        {"[[em:6:]]", {{{1, 1}, "6"}}},
    };
    for (const auto& c : cases) {
        auto view = postView(c.content);
        EXPECT_EQ(view->attrEmotionString(), c.runs) << c.content;
        std::vector<std::string> names;
        for (const auto& run : c.runs) {
            names.push_back(run.name);
            const auto gap = view->getSelectedCGRectWithClickRange(run.range);
            ASSERT_EQ(gap.size(), 1u) << c.content;
            EXPECT_DOUBLE_EQ(gap[0].width(), 19) << c.content;
        }
        EXPECT_EQ(view->emotionNames(), names) << c.content;
    }
}

TEST_F(ZKTextViewTest, EmotionImageIsDrawnInItsGap)
{
    auto view = postView("a[em:12:]b", 100, true);
    const auto gap = view->getSelectedCGRectWithClickRange({1, 1})[0];
    platform::ImageContext context(view->bounds().size, 1);
    view->draw(context, view->bounds());
    // The face's middle, 2 points into the gap and 12 above to 3 below the baseline at 15.
    const auto centre = context.image()->pixel(static_cast<int>(gap.x() + 2 + 7.5), 10);
    EXPECT_GT(centre.alpha, 0.9);
    EXPECT_GT(centre.red, 0.5); // a coloured face, not black text
}

TEST_F(ZKTextViewTest, FoldedAndUnfoldedHeights)
{
    const struct {
        const char* content;
        int lines;
        float folded;
        float unfolded;
    } cases[] = {
        {"一\n二\n三\n四\n五\n六", 6, 84, 126},
        {"一\n二\n三\n四", 4, 84, 84},
        {"短短一行[em:1:]", 1, 21, 21},
        {"一行\n", 1, 21, 21},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto view = postView(c.content);
        EXPECT_EQ(view->getTextLines(), c.lines) << c.content;
        EXPECT_FLOAT_EQ(view->getTextHeight(), c.folded) << c.content;
        view->setIsFold(false);
        EXPECT_FLOAT_EQ(view->getTextHeight(), c.unfolded) << c.content;
        EXPECT_EQ(view->getTextLines(), c.lines) << c.content;
    }
}

TEST_F(ZKTextViewTest, LinesFollowTheWidthAtTheMomentOfTheCall)
{
    auto view = postView("今天孩子们在操场上做游戏，放风筝，还一起唱了歌。", 60);
    const int narrow = view->getTextLines();
    view->setFrame({0, 0, 600, 21});
    EXPECT_EQ(view->getTextLines(), 1);
    EXPECT_GT(narrow, 4);
}

TEST_F(ZKTextViewTest, LayoutsAreSharedOnlyBetweenTheSameTextsAtTheSameWidth)
{
    // The same laid-out text, once with a 19-point emotion gap and once with a plain space: at
    // 40 points only the gap wraps, whichever of them was laid out first.
    const struct {
        const char* first;
        int firstLines;
        const char* second;
        int secondLines;
    } cases[] = {
        {"一[em:1:]二", 2, "一 二", 1},
        {"一 二", 1, "一[em:1:]二", 2},
    };
    for (const auto& c : cases) {
        auto first = postView(c.first, 40);
        EXPECT_EQ(first->getTextLines(), c.firstLines) << c.first;
        auto second = postView(c.second, 40);
        EXPECT_EQ(second->getTextLines(), c.secondLines) << c.second;
        EXPECT_EQ(first->getTextLines(), c.firstLines) << c.first;
        first->setOldString(c.second, displayText(c.second));
        EXPECT_EQ(first->getTextLines(), c.secondLines) << c.first << " then " << c.second;
    }
}

TEST_F(ZKTextViewTest, MeasuringWithoutDrawingMatchesTheDrawnLines)
{
    const std::string content = "今天[em:3:]孩子们在操场上做游戏，放风筝[em:15:]，还一起唱了歌，请家长13912345678联系。";
    auto measured = postView(content, 120, false);
    measured->setIsFold(false);
    auto drawn = postView(content, 120, true);
    drawn->setIsFold(false);
    EXPECT_EQ(measured->getTextHeight(), drawn->getTextHeight());
    drawn->setFrame({0, 0, 120, drawn->getTextHeight()});
    const int lines = drawn->getTextLines();
    ASSERT_GT(lines, 4);
    const auto [first, last] = inkedRows(*drawn);
    EXPECT_LT(first, 15);
    // The last ink sits on the last line: below the one before's baseline, above its own bottom.
    EXPECT_GT(last, 15 + 21 * (lines - 2) + 4);
    EXPECT_LT(last, 21 * lines);
}

TEST_F(ZKTextViewTest, DrawingRecordsTheEndOfTheFourthLineOnly)
{
    auto longText = postView("一\n二\n三\n四\n五", 100, true);
    longText->setFrame({0, 0, 100, 84});
    inkedRows(*longText);
    EXPECT_EQ(longText->limitCharIndex(), 8); // just after "四\n"

    auto shortText = postView("一\n二", 100, true);
    inkedRows(*shortText);
    EXPECT_EQ(shortText->limitCharIndex(), 0);
}

// The view's pixels as drawn at its bounds, row after row.
std::vector<unsigned char> drawnPixels(ZKTextView& view)
{
    platform::ImageContext context(view.bounds().size, 1);
    view.draw(context, view.bounds());
    const auto image = context.image();
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    return {data, data + stride * static_cast<std::size_t>(image->pixelHeight())};
}

TEST_F(ZKTextViewTest, AFoldedLongTextShowsTheFirstLinesOfTheWholeText)
{
    // A folded view lays out only a beginning of a long text (first cut at its 1024th byte, then
    // twice that, ...). Whatever stands at the cut and whichever line it falls on, the fold must
    // show what the whole text laid out shows: same lines, ink, fold and number highlight.
    const std::string filler = "今天孩子们在操场上做游戏，";
    std::vector<std::pair<std::string, std::string>> contents;
    for (const std::string piece : {"，", "（", "。」", "👨‍👩‍👧", "e\u0301", "13912345678", "\n", "[em:3:]", "hello"}) {
        for (int shift = -1; shift <= 1; ++shift) {
            std::string content = "请家长13812345678联系";
            while (content.size() + 3 < static_cast<std::size_t>(1024 - shift - 1))
                content += filler.substr(content.size() % filler.size() / 3 * 3, 3);
            content += std::string(static_cast<std::size_t>(1024 - shift) - content.size() - 1, 'x') + piece;
            while (content.size() < 2500)
                content += filler;
            contents.emplace_back(piece + " at the cut, shifted " + std::to_string(shift), content);
        }
    }
    // Brackets and spaces between two right-to-left words run right to left (each bracket
    // mirrored), but left to right once the second word is cut off: such a beginning is not laid
    // out alone.
    std::string between = "请家长联系 שלום";
    while (between.size() < 1500)
        between += " (";
    contents.emplace_back("brackets between right-to-left words", between + " שלום " + filler);

    for (const auto& [name, content] : contents) {
        for (double width : {120.0, 300.0, 600.0, 640.0, 680.0, 800.0, 960.0, 1400.0}) {
            const std::string label = name + " at width " + std::to_string(width);
            auto folded = postView(content, width, true);
            auto whole = postView(content, width, true);
            whole->setIsFold(false);
            const int lines = whole->getTextLines();
            // The fold's height, but the whole text laid out.
            whole->setFrame({0, 0, width, 84});

            EXPECT_EQ(folded->isLongerThanFold(), lines > 4) << label;
            EXPECT_FLOAT_EQ(folded->getTextHeight(), 21.0f * static_cast<float>(std::min(lines, 4))) << label;
            EXPECT_TRUE(drawnPixels(*folded) == drawnPixels(*whole)) << label;
            EXPECT_EQ(folded->limitCharIndex(), whole->limitCharIndex()) << label;
            const Range shown{0, static_cast<std::size_t>(whole->limitCharIndex())};
            EXPECT_EQ(folded->getSelectedCGRectWithClickRange(shown), whole->getSelectedCGRectWithClickRange(shown)) << label;
            if (HasFailure())
                return;
        }
    }
}

TEST_F(ZKTextViewTest, AFoldedLongTextPaintedBetweenPixelsLaysOutOnlyItsFirstLines)
{
    // A row a quarter point down: at scale 2 the clip's extents round out past the fold's height.
    const double width = 300;
    const std::string content = vqtest::repeated("1234567890,.;:!?-+()[] ", 3000);
    auto folded = postView(content, width, true);
    ASSERT_EQ(folded->frame().height(), 84);
    auto row = platform::ui::View::make({0, 0, width, 100});
    folded->setFrame({0, 0.25, width, 84});
    row->addSubview(folded);
    platform::ViewRenderer::render(*row, 2);

    // The whole text is still to be laid out: that waits for a worker, not for the tap.
    bool ready = false;
    ZKTextView::layOutWholeAhead(content, displayText(content), width, [&](float, bool whole) { ready = whole; });
    EXPECT_FALSE(ready);
    EXPECT_TRUE(loop().runUntil([&] { return ready; }));
}

TEST_F(ZKTextViewTest, APartRepaintedShowsWhatTheWholeDrawingShowsThere)
{
    // An animation over a long post repaints a small square of it each frame: what the text
    // draws for that square alone must be what drawing it all leaves there, whatever the script.
    const std::vector<std::pair<std::string, std::string>> contents{
        {"English", "The children played in the garden today; please call 13812345678. The end of the day came soon."},
        {"Thai", "วันนี้เด็กๆ เล่นเกมในสนาม กรุณาติดต่อ 13812345678 ขอบคุณครับ ผู้ปกครองที่รัก ฉ่ำ ปั๊ม"},
        {"emoji", "今天😀🎉👍开心🌈 👨‍👩‍👧 🇨🇳 今天😀🎉👍开心🌈 今天😀🎉👍开心🌈"},
        {"right to left", "请家长联系 שלום עולם (123) مرحبا بالعالم 456 and back to English words here"},
        {"emotions", "今天[em:3:]我们[em:12:]去公园[em:1:]玩，[em:5:][em:6:][em:7:]孩子们很开心"},
        {"marks", "Zalgo e\u0301\u0302\u0303\u0304\u0305\u0306 a\u0308\u0308\u0308 x\u0489\u0489 done done done done"},
        {"digits", "1234567890,.;:!?-+()[] 1234567890,.;:!?-+()[] 1234567890,.;:!?-+()[]"},
        // A stack of marks on a second line that reaches up into the line above it.
        {"stacked marks", "上面一行的文字上面一行的文字上面一行的文字 a" + vqtest::repeated("\u0308", 14) + " 下面"},
    };
    const double width = 240;
    for (const auto& [name, content] : contents) {
        auto view = postView(content + "\n" + content + "\n" + content, width, true);
        view->setIsFold(false);
        view->setFrame({0, 0, width, view->getTextHeight()});
        const auto whole = drawnPixels(*view);
        for (const Rect part : {Rect{170, 5, 70, 50}, Rect{0, 30, 12, 40}, Rect{97.5, 0.5, 3, 120}, Rect{60, 21, 120, 21}, Rect{0, 2, 240, 4}}) {
            platform::ImageContext context(view->bounds().size, 1);
            context.clipToRect(part);
            view->draw(context, part);
            const auto image = context.image();
            cairo_surface_t* surface = image->surface();
            cairo_surface_flush(surface);
            const auto* data = cairo_image_surface_get_data(surface);
            const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
            int differing = 0;
            for (int y = static_cast<int>(part.minY()) + 1; y < static_cast<int>(part.maxY()) - 1 && y < image->pixelHeight(); ++y)
                for (int x = static_cast<int>(part.minX()) + 1; x < static_cast<int>(part.maxX()) - 1; ++x)
                    for (std::size_t byte = 0; byte < 4; ++byte) {
                        const std::size_t at = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 4 + byte;
                        differing += data[at] != whole[at];
                    }
            EXPECT_EQ(differing, 0) << name << " in " << part.x() << "," << part.y();
        }
    }
}

// Lays texts out in one piece while it lives.
class OnePiece {
public:
    OnePiece() : m_saved(ZKTextView::pieceBytes()) { ZKTextView::pieceBytes() = std::size_t{1} << 40; }
    ~OnePiece() { ZKTextView::pieceBytes() = m_saved; }
    OnePiece(const OnePiece&) = delete;
    OnePiece& operator=(const OnePiece&) = delete;

private:
    std::size_t m_saved;
};

// Parts drawn in a fixed order until the text has `bytes` bytes.
std::string mixOf(const std::vector<std::string>& parts, std::size_t bytes)
{
    std::string content;
    for (std::size_t i = 0; content.size() < bytes; i = (i * 7 + 3) % 31)
        content += parts[i % parts.size()];
    return content;
}

// Unfolded, a long text is laid out in pieces of some kilobytes. Where a piece may end in the
// middle of a paragraph, the next starts at a line proven to lay out as in one layout; otherwise
// pieces end at paragraph breaks. Either way the lines are those of one layout. One text per test:
// each lays out tens of kilobytes twice, so they spread over the shards.
struct LongTextCase {
    std::string name;
    std::vector<std::string> parts;
    std::size_t bytes;
    double width;
};

class LongTextPieces : public ZKTextViewTest, public ::testing::WithParamInterface<LongTextCase> {};

TEST_P(LongTextPieces, HaveTheLinesOfOneLayout)
{
    const auto& c = GetParam();
    const std::string content = mixOf(c.parts, c.bytes);
    const std::string& label = c.name;
    const double width = c.width;
    const std::size_t units = platform::utf16::length(displayText(content));
    auto pieces = postView(content, width, true);
    std::shared_ptr<ZKTextView> single;
    {
        // A text of its own: layouts are shared between views of the same text.
        OnePiece whole;
        single = postView(content + "\n最后", width, true);
        single->setIsFold(false);
        single->getTextLines();
    }
    for (auto& view : {pieces, single}) {
        view->setIsFold(false);
        view->setAttributedData(vq::ILRegularExpressionManager::matchMobileLink(view->newString()));
    }
    const int lines = pieces->getTextLines();
    ASSERT_GT(lines, 200) << label;
    EXPECT_EQ(single->getTextLines(), lines + 1) << label;
    for (auto& view : {pieces, single})
        view->setFrame({0, 0, width, 21.0 * lines});
    EXPECT_EQ(pieces->getSelectedCGRectWithClickRange({0, units}), single->getSelectedCGRectWithClickRange({0, units})) << label;
    EXPECT_TRUE(drawnPixels(*pieces) == drawnPixels(*single)) << label;

    // A tap on the last number finds it in both.
    const auto number = pieces->attributedData().back().begin()->first;
    const auto rects = pieces->getSelectedCGRectWithClickRange(*vq::rangeFromString(number));
    ASSERT_FALSE(rects.empty()) << label;
    pieces->tapMyself({rects.front().midX(), rects.front().midY()});
    single->tapMyself({rects.front().midX(), rects.front().midY()});
    ASSERT_FALSE(pieces->selectionsViews().empty()) << label;
    ASSERT_EQ(pieces->selectionsViews().size(), single->selectionsViews().size()) << label;
    for (std::size_t i = 0; i < pieces->selectionsViews().size(); ++i)
        EXPECT_EQ(pieces->selectionsViews()[i]->frame(), single->selectionsViews()[i]->frame()) << label;
}

const std::vector<LongTextCase>& longTexts()
{
    static const std::vector<LongTextCase> texts{
        {"Mixed",
            {"今天孩子们在操场上做游戏，", "放风筝（两只）、", "请家长13812345678联系。", "[em:12:]", "hello world ", "👨‍👩‍👧",
                "「好」", "e\u0301", "\n"},
            20000, 300},
        {"MixedOf33KB",
            {"今天孩子们在操场上做游戏，", "放风筝（两只）、", "请家长13812345678联系。", "[em:12:]", "hello ！", "👨‍👩‍👧",
                "「好」", "e\u0301", "\n", "hello world ", "……"},
            33000, 375},
        {"ThaiInParagraphs", {"วันนี้เด็กๆ เล่นเกมในสนาม ", "กรุณาติดต่อ 13812345678 ", "ขอบคุณครับ", "\n"}, 20000, 300},
        {"DigitsAndPunctuationInParagraphs", {"1234567890,.;:!?-+()[] ", "13812345678 ", "\n"}, 20000, 375},
    };
    return texts;
}

std::string longTextName(const ::testing::TestParamInfo<LongTextCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Texts, LongTextPieces, ::testing::ValuesIn(longTexts()), longTextName);

// The pixels of `part` of the view as a repaint of that part alone draws them.
std::vector<unsigned char> partPixels(ZKTextView& view, const Rect& part)
{
    platform::ImageContext context(part.size, 1);
    context.translate(-part.x(), -part.y());
    context.clipToRect(part);
    view.draw(context, part);
    const auto image = context.image();
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    const auto* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    return {data, data + stride * static_cast<std::size_t>(image->pixelHeight())};
}

TEST_F(ZKTextViewTest, AnUnfoldedLongTextScrolledDownAndBackUpDrawsEachScreenfulAsOneLayoutDoes)
{
    // Unfolded, a long text keeps its lines' places and the glyphs of the pieces drawn last only.
    // Each screenful scrolled to, down to the end and back up to the top, draws what one layout
    // of the whole text draws there, and a tap at the top finds its number there.
    const std::vector<std::string> digits{"1234567890,.;:!?-+()[] ", "13812345678 ", "1234567890,.;:!?-+()[] ", "\n"};
    const std::vector<std::string> mixed{"今天孩子们在操场上做游戏，", "请家长13812345678联系。", "[em:12:]", "hello world ", "\n"};
    const struct {
        std::string name;
        std::string content;
    } cases[] = {
        {"digits and punctuation", mixOf(digits, 12000)},
        {"Chinese with emotions", mixOf(mixed, 12000)},
    };
    const double width = 375;
    const double screenful = 667;
    for (const auto& c : cases) {
        auto pieces = postView(c.content, width, true);
        std::shared_ptr<ZKTextView> single;
        {
            OnePiece whole;
            single = postView(c.content + "\n最后", width, true);
            single->setIsFold(false);
            single->getTextLines();
        }
        for (auto& view : {pieces, single}) {
            view->setIsFold(false);
            view->setAttributedData(vq::ILRegularExpressionManager::matchMobileLink(view->newString()));
        }
        const int lines = pieces->getTextLines();
        ASSERT_GT(lines, 150) << c.name;
        const double height = 21.0 * lines;
        for (auto& view : {pieces, single})
            view->setFrame({0, 0, width, height});
        std::vector<double> tops;
        for (double top = 0; top < height; top += screenful)
            tops.push_back(top);
        for (std::size_t i = tops.size(); i-- > 0;)
            tops.push_back(tops[i]);
        for (const double top : tops) {
            const Rect part{0, top, width, std::min(screenful, height - top)};
            EXPECT_TRUE(partPixels(*pieces, part) == partPixels(*single, part)) << c.name << " at " << top;
        }

        const auto number = pieces->attributedData().front().begin()->first;
        const auto rects = pieces->getSelectedCGRectWithClickRange(*vq::rangeFromString(number));
        ASSERT_FALSE(rects.empty()) << c.name;
        EXPECT_EQ(rects, single->getSelectedCGRectWithClickRange(*vq::rangeFromString(number))) << c.name;
        pieces->tapMyself({rects.front().midX(), rects.front().midY()});
        ASSERT_FALSE(pieces->selectionsViews().empty()) << c.name;
        EXPECT_EQ(pieces->selectionsViews().front()->frame(), rects.front()) << c.name;
        if (HasFailure())
            return;
    }
}

TEST_F(ZKTextViewTest, ALongParagraphOfAnyScriptIsLaidOutInPieces)
{
    // A paragraph whose pieces cannot be proven to lay out as one layout (a script broken with a
    // dictionary, no letters at all) still comes in pieces: a line starts where one ends. Its
    // lines fit, hold the whole text in order, the fold shows the first of them, and they number
    // about what one layout gives.
    auto repeated = [](const std::string& piece, std::size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += piece;
        return text;
    };
    const struct {
        std::string name;
        std::string content;
    } cases[] = {
        {"Thai", repeated("วันนี้เด็กๆ เล่นเกมในสนาม กรุณาติดต่อ 13812345678 ขอบคุณครับ", 20000)},
        {"digits and punctuation", repeated("1234567890,.;:!?-+()[] ", 20000)},
        {"one cluster of marks", "a" + repeated("\u0301", 20000)},
    };
    const double width = 375;
    for (const auto& c : cases) {
        const std::string& label = c.name;
        auto unfolded = postView(c.content, width, true);
        unfolded->setIsFold(false);
        const int lines = unfolded->getTextLines();
        int wholeLines = 0;
        {
            OnePiece whole;
            wholeLines = postView(c.content + "\n最后", width)->getTextLines() - 1;
        }
        const int pieces = static_cast<int>(c.content.size() / ZKTextView::pieceBytes()) + 1;
        EXPECT_LE(std::abs(lines - wholeLines), pieces) << label;

        unfolded->setFrame({0, 0, width, unfolded->getTextHeight()});
        const std::size_t units = platform::utf16::length(unfolded->newString());
        std::size_t covered = 0;
        for (const auto& rect : unfolded->getSelectedCGRectWithClickRange({0, units})) {
            EXPECT_LE(rect.maxX(), width + 0.01) << label;
            ++covered;
        }
        EXPECT_EQ(covered, static_cast<std::size_t>(lines)) << label;

        auto folded = postView(c.content, width, true);
        EXPECT_EQ(folded->isLongerThanFold(), lines > 4) << label;
        EXPECT_FLOAT_EQ(folded->getTextHeight(), 21.0f * static_cast<float>(std::min(lines, 4))) << label;
        unfolded->setFrame({0, 0, width, 84});
        EXPECT_TRUE(drawnPixels(*folded) == drawnPixels(*unfolded)) << label;
        if (HasFailure())
            return;
    }
}

// Texts with runs that no line may break by the punctuation rules alone, each wider than a line.
std::vector<std::pair<std::string, std::string>> overwideRuns()
{
    return {
        {"exclamations after Han", "哈" + vqtest::repeated("！", 40)},
        {"asterisks after a letter", "a" + vqtest::repeated("*", 120)},
        {"closing quotes and full stops", "好" + vqtest::repeated("。」", 30) + "今天"},
        {"opening brackets", vqtest::repeated("（「", 30) + "好"},
        {"an ellipsis run", "等等" + vqtest::repeated("……", 30)},
        {"a long Latin word", "看" + vqtest::repeated("pneumonoultramicroscopic", 4)},
        {"a URL", "网址 https://example.com/" + vqtest::repeated("path/", 20) + "index.html?query=1&more=2"},
        {"an emoji run", vqtest::repeated("😀", 40)},
        {"a family emoji run", vqtest::repeated("👨‍👩‍👧", 30)},
        {"emotions separated by spaces", vqtest::repeated("[em:1:] ", 40)},
        {"emotions separated by two spaces", "好" + vqtest::repeated("[em:2:]  ", 30)},
        {"emotions side by side", vqtest::repeated("[em:3:]", 40)},
    };
}

TEST_F(ZKTextViewTest, EveryLineFitsTheWidthWhateverItsRuns)
{
    for (const auto& [name, content] : overwideRuns()) {
        for (double width : {294.0, 120.0}) {
            const std::string label = name + " at width " + std::to_string(width);
            auto view = postView(content, width);
            view->setIsFold(false);
            view->setFrame({0, 0, width, view->getTextHeight()});
            const int lines = view->getTextLines();
            EXPECT_GT(lines, 1) << label;
            const auto units = platform::utf16::length(view->newString());
            const auto rects = view->getSelectedCGRectWithClickRange({0, units});
            ASSERT_EQ(rects.size(), static_cast<std::size_t>(lines)) << label;
            for (const auto& rect : rects)
                EXPECT_LE(rect.maxX(), width + 0.01) << label;
            EXPECT_LE(vqtest::inkedRight(*view, width + 600), static_cast<int>(width) + 1) << label;
            if (HasFailure())
                return;
        }
    }
}

TEST_F(ZKTextViewTest, TapOnANumberFlashesItAndTellsNoOne)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = postView("电话13912345678请回", 300, true);
    view->setDelegate(delegate);
    view->setTag(7);
    const auto number = view->getSelectedCGRectWithClickRange({2, 11});
    ASSERT_EQ(number.size(), 1u);

    view->tapMyself({number[0].midX(), number[0].midY()});
    ASSERT_EQ(view->selectionsViews().size(), 1u);
    EXPECT_EQ(view->selectionsViews()[0]->frame(), number[0]);
    EXPECT_EQ(view->subviews().size(), 1u);
    EXPECT_TRUE(delegate->tags.empty());

    clock->advance(0.3);
    loop().runUntilIdle();
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(view->selectionsViews().empty());
}

TEST_F(ZKTextViewTest, TapGoesThroughTheViewsTapRecogniser)
{
    auto root = platform::ui::View::make({0, 0, 320, 200});
    auto view = postView("电话13912345678请回", 300, true);
    view->setFrame({10, 20, 300, view->getTextHeight()});
    root->addSubview(view);
    const auto number = view->getSelectedCGRectWithClickRange({2, 11})[0];
    platform::ui::TouchDriver(root).tap({10 + number.midX(), 20 + number.midY()});
    EXPECT_EQ(view->selectionsViews().size(), 1u);
}

TEST_F(ZKTextViewTest, RangeEndsCountAndTheFirstOfTwoTouchingEntriesWins)
{
    auto view = postView("abcdefghij");
    view->setAttributedData({{{"{2, 3}", "cde"}}, {{"{5, 2}", "fg"}}});
    EXPECT_FALSE(view->judgeIndexInSelectedRange(1));
    EXPECT_TRUE(view->judgeIndexInSelectedRange(5));
    const auto first = view->getSelectedCGRectWithClickRange({2, 3})[0];
    ASSERT_EQ(view->selectionsViews().size(), 1u);
    EXPECT_EQ(view->selectionsViews()[0]->frame(), first);
    EXPECT_TRUE(view->judgeIndexInSelectedRange(7));
    EXPECT_FALSE(view->judgeIndexInSelectedRange(8));
}

TEST_F(ZKTextViewTest, FoldedHighlightStopsAtTheEndOfTheFourthLine)
{
    // The fourth line starts with the number; a narrow view wraps it onto further lines.
    const std::string content = "1\n2\n3\n13912345678";
    auto view = postView(content, 50, true);
    view->setFrame({0, 0, 50, 84});
    inkedRows(*view);
    const auto limit = view->limitCharIndex();
    ASSERT_GT(limit, 6);
    ASSERT_LT(limit, 17);

    ASSERT_TRUE(view->judgeIndexInSelectedRange(7));
    for (const auto& highlight : view->selectionsViews())
        EXPECT_EQ(highlight->frame().y(), 63);

    auto unfolded = postView(content, 50, true);
    unfolded->setIsFold(false);
    unfolded->setFrame({0, 0, 50, 200});
    inkedRows(*unfolded);
    ASSERT_TRUE(unfolded->judgeIndexInSelectedRange(7));
    EXPECT_GT(unfolded->selectionsViews().size(), 1u);
}

TEST_F(ZKTextViewTest, PlainTapDarkensAndTellsTheDelegateOnlyWithATag)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = postView("没有号码的一行字", 300, true);
    view->setDelegate(delegate);

    view->tapMyself({290, 5});
    EXPECT_TRUE(view->subviews().empty());
    EXPECT_TRUE(delegate->tags.empty());

    view->setTag(7);
    view->tapMyself({290, 5});
    EXPECT_EQ(delegate->tags, std::vector<std::int64_t>{7});
    const auto overlay = view->viewWithTag(ZKTextView::kOverlayTag);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->frame(), (Rect{0, 0, 300, 23}));

    clock->advance(0.3);
    loop().runUntilIdle();
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(ZKTextViewTest, OverlayRemovalLeavesAViewTaggedLikeTheOverlayInPlace)
{
    auto parent = platform::ui::View::make({0, 0, 300, 100});
    auto view = postView("", 300, true);
    view->setTag(ZKTextView::kOverlayTag);
    parent->addSubview(view);
    view->tapMyself({5, 5});
    clock->advance(0.3);
    loop().runUntilIdle();
    EXPECT_EQ(view->superview(), parent);
    EXPECT_TRUE(view->subviews().empty());
}

TEST_F(ZKTextViewTest, MismatchedOrMalformedInputIsIgnored)
{
    // More codes than the display text can hold: only those inside it become images.
    auto view = ZKTextView::make({0, 0, 300, 21});
    view->setOldString("[em:1:][em:2:][em:3:]", " ");
    EXPECT_EQ(view->emotionNames().size(), 3u);
    EXPECT_EQ(view->attrEmotionString(), (std::vector<ZKTextView::EmotionRun>{{{0, 1}, "1"}}));
    view->setIsDraw(true);
    inkedRows(*view);

    view->setOldString("abc", "abc");
    view->setAttributedData({{{"{1, x}", "b"}}, {}, {{"{0, 1}", "a"}, {"{1, 1}", "b"}}, {{"{9, 4}", "far"}}});
    EXPECT_FALSE(view->judgeIndexInSelectedRange(1));
    EXPECT_TRUE(view->judgeIndexInSelectedRange(10));
    EXPECT_TRUE(view->selectionsViews().empty()); // nothing of the text to highlight
}

TEST(RangeList, ShiftsCodeRangesOntoTheirReplacements)
{
    EXPECT_EQ(vq::offsetRangesInArrayBy({{1, 7}, {9, 8}}, 1), (std::vector<std::string>{"{1, 1}", "{3, 1}"}));
    EXPECT_TRUE(vq::offsetRangesInArrayBy({}, 1).empty());
}

TEST(RangeList, ReadsOnlyWellFormedRangeTexts)
{
    const struct {
        const char* text;
        std::optional<Range> range;
    } cases[] = {
        {"{2, 11}", Range{2, 11}},
        {" {0,1} ", Range{0, 1}},
        {"{2, 11", std::nullopt},
        {"{-1, 2}", std::nullopt},
        {"{1, 2}x", std::nullopt},
        {"", std::nullopt},
        {"{18446744073709551615, 1}", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vq::rangeFromString(c.text), c.range) << c.text;
}

TEST(ZKTextViewLineBreaking, NoLineStartsWithClosingOrEndsWithOpeningPunctuation)
{
    // Each case: a text and a piece of it that never opens a line, whatever the width.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"本月课程：数学启蒙、绘本阅读、音乐律动。", "。"},
        {"本月课程：数学启蒙、绘本阅读、音乐律动。", "、"},
        {"本月课程：数学启蒙、绘本阅读、音乐律动。", "："},
        {"家长们好，明天（周五）下午放学时间提前到三点半", "）"},
        {"家长们好，明天（周五）下午放学时间提前到三点半", "周"},
        {"孩子们在操场上玩得很开心！", "！"},
    };
    for (const auto& [text, piece] : cases) {
        const std::string content = text;
        const Range range{platform::utf16::unitOffset(content, content.find(piece)), 1};
        bool wrapped = false;
        for (double width = 40; width <= 320; width += 1) {
            auto view = postView(content, width);
            const auto rects = view->getSelectedCGRectWithClickRange(range);
            ASSERT_EQ(rects.size(), 1u) << text << " at " << width;
            wrapped = wrapped || view->getTextLines() > 1;
            EXPECT_GT(rects.front().x(), 0.5) << piece << " opens a line at width " << width;
            if (HasFailure())
                return;
        }
        EXPECT_TRUE(wrapped) << text;
    }
}

// Parents type emoji and write Thai in posts, comments and fields: every one of them must draw as
// its glyph (emoji in colour), never as an empty box.
#include "kit/ZKTextView.h"

#include "platform/graphics/TextLayout.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace platform;

namespace {

constexpr const char* kEmoji = "今天玩得真开心😀🎉👍";
// Thai stacks vowel and tone marks on its consonants, so the font needs glyphs for these marks as
// well as for the letters.
constexpr const char* kThai = "วันนี้เด็กๆ เล่นเกมในสนาม";

// Pixels of strong colour (far from any grey): a colour glyph's, never black text's.
int colouredPixels(ui::View& view)
{
    // Rendered at scale 2, so each point gives four pixels and the counts refer to those pixels.
    const auto image = ViewRenderer::render(view, 2);
    int coloured = 0;
    for (int y = 0; y < image->pixelHeight(); ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = image->pixel(x, y);
            // The gap between the strongest and weakest channel. Any grey gives 0, including the
            // soft edges of black text, while a yellow such as (1, 0.8, 0.2) gives 0.8 and passes
            // the 0.4 limit.
            const double spread = std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue});
            coloured += c.alpha > 0.5 && spread > 0.4 ? 1 : 0;
        }
    }
    return coloured;
}

// The view starts with no height and gets its final frame last, because getTextHeight() can only
// measure the text once it is set.
std::shared_ptr<ui::View> post(const std::string& text)
{
    auto view = vq::ZKTextView::make({0, 0, 300, 0});
    view->setBackgroundColor(Color::white());
    view->setOldString(text, text);
    view->setFrame({0, 0, 300, view->getTextHeight()});
    return view;
}

std::shared_ptr<ui::View> comment(const std::string& text)
{
    auto label = ui::Label::make(text, Font::systemFont(14));
    label->setBackgroundColor(Color::white());
    // Zero means no limit on the number of lines, so long text wraps instead of being cut after
    // the first line.
    label->setNumberOfLines(0);
    label->setFrame({0, 0, 300, 40});
    return label;
}

std::shared_ptr<ui::View> field(const std::string& text)
{
    auto field = ui::TextField::make({0, 0, 300, 40});
    // An opaque white background adds no colour of its own, so coloured pixels can only come from
    // the text.
    field->setBackgroundColor(Color::white());
    field->setText(text);
    return field;
}

TEST(ColourEmoji, EmojiDrawInColourInPostsCommentsAndFields)
{
    // The builders share one signature, so a new place to check needs only a function and a row
    // here.
    const struct {
        const char* where;
        std::shared_ptr<ui::View> (*make)(const std::string&);
    } places[]{{"post", post}, {"comment", comment}, {"field", field}};
    for (const auto& place : places) {
        EXPECT_GT(colouredPixels(*place.make(kEmoji)), 100) << place.where;
        // The same sentence without its emoji must give exactly 0, which shows that the pixels
        // counted above come from the emoji and not from the text or the view's own drawing.
        EXPECT_EQ(colouredPixels(*place.make("今天玩得真开心")), 0) << place.where << ": black text has no colour";
    }
}

TEST(ColourEmoji, EmojiAndThaiHaveGlyphsAtEverySizeTheScreensUse)
{
    for (const double size : {10.0, 12.0, 13.0, 14.0, 15.0, 17.0, 20.0, 24.0, 36.0}) {
        TextStyle style;
        style.font = Font::systemFont(size);
        for (const char* text : {kEmoji, kThai}) {
            // Counts missing glyphs in the layout without drawing. This also covers Thai, which
            // draws in the text colour and would not show up in a count of coloured pixels.
            TextLayout layout(AttributedText::plain(text), style, 300);
            EXPECT_EQ(layout.unknownGlyphCount(), 0) << text << " at " << size;
        }
    }
}

}

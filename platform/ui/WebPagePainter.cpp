/*
 * Lays a page's blocks out in one column and draws those that meet the visible area. Painting and
 * measuring share layOut, which finds each block's size and hands its frame to a callback, so the
 * height reported matches what is painted. The same attributed text and style serve for measuring
 * and for drawing. Nothing is kept between calls, so each one measures its blocks again.
 */
#include "platform/ui/WebPagePainter.h"

#include "platform/graphics/TextMeasure.h"

#include <algorithm>

namespace platform::ui {

namespace {
namespace page_paint {

using Kind = WebPageBlock::Kind;

const Color kTextColor = Color::gray(0.13);
const Color kLinkColor = Color::rgb(0.02, 0.36, 0.82);
const Color kImageColor = Color::gray(0.5);
const Color kImageBoxColor = Color::gray(0.9);
constexpr std::string_view kBullet = "\u2022 ";

// Length in UTF-16 units, as text runs count, of UTF-8 `text`.
std::size_t utf16Length(std::string_view text)
{
    std::size_t units = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes (10xxxxxx) are skipped and each lead byte counts its character: a
        // two-byte letter gives 1 unit, a four-byte emoji gives 2, its surrogate pair.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

TextStyle styleOf(Kind kind)
{
    TextStyle style;
    style.color = kTextColor;
    style.lineSpacing = 3;
    switch (kind) {
    case Kind::Heading1:
        style.font = Font::boldSystemFont(24);
        break;
    case Kind::Heading2:
        style.font = Font::boldSystemFont(20);
        break;
    case Kind::Heading3:
        style.font = Font::boldSystemFont(17);
        break;
    case Kind::Image:
        style.font = Font::systemFont(14);
        style.color = kImageColor;
        break;
    case Kind::Paragraph:
    case Kind::ListItem:
        style.font = Font::systemFont(15);
        break;
    }
    return style;
}

double spaceAfter(Kind kind)
{
    switch (kind) {
    case Kind::Heading1:
    case Kind::Heading2:
    case Kind::Heading3:
        return 10;
    case Kind::ListItem:
        return 6;
    default:
        return 10;
    }
}

AttributedText attributed(const WebPageBlock& block)
{
    AttributedText out;
    std::string_view prefix;
    if (block.kind == Kind::ListItem)
        prefix = kBullet;
    else if (block.kind == Kind::Image)
        prefix = "[";
    out.text = std::string(prefix) + block.text + (block.kind == Kind::Image ? "]" : "");
    for (const WebPageLink& link : block.links) {
        // Link offsets are bytes into the block's text. Clamping keeps substr within range, and a
        // link left empty or reversed gets no run.
        const std::size_t start = std::min(link.start, block.text.size());
        const std::size_t end = std::min(link.end, block.text.size());
        if (start >= end)
            continue;
        const std::string_view text = block.text;
        TextRun run;
        // Runs count in UTF-16 units of the finished text, prefix included. In a list item "See
        // docs" with a link over bytes 4 to 8, the bullet and its space add 2, so the run starts
        // at 6 and is 4 long.
        run.location = utf16Length(prefix) + utf16Length(text.substr(0, start));
        run.length = utf16Length(text.substr(start, end - start));
        run.color = kLinkColor;
        run.underline = true;
        out.runs.push_back(run);
    }
    return out;
}

// An image without alt text: a grey box of its size, narrowed to the column keeping its shape.
Size boxSize(const WebPageBlock& block, double width)
{
    // The cap of 1 keeps small images from growing. An image of 600 by 300 in a column of 300 gets
    // scale 0.5 and becomes 300 by 150.
    const double scale = std::min(1.0, width / block.imageWidth);
    return {block.imageWidth * scale, block.imageHeight * scale};
}

}
}

namespace {
namespace page_paint {

// Lays the blocks out one under the other from `top`, `width` wide, telling `place` each block's
// frame; stops once `place` returns false. Returns the bottom of the last block placed.
template <typename Place>
double layOut(const std::vector<WebPageBlock>& blocks, double x, double top, double width, Place place)
{
    double y = top;
    double bottom = top;
    for (const WebPageBlock& block : blocks) {
        const bool box = block.kind == Kind::Image && block.text.empty();
        const Size size = box ? boxSize(block, width)
                              : TextMeasure::size(attributed(block), styleOf(block.kind), width);
        bottom = y + size.height;
        if (!place(block, Rect{x, y, box ? size.width : width, size.height}))
            break;
        // The gap is added to the next block's start and not to the bottom, so no gap follows the
        // last block.
        y = bottom + spaceAfter(block.kind);
    }
    return bottom;
}

}
}

void WebPagePainter::paint(GraphicsContext& context, const std::vector<WebPageBlock>& blocks, const Rect& area,
                           double scrollOffset)
{
    using namespace page_paint;
    const double width = area.width() - 2 * kMargin;
    if (width <= 0)
        return;
    layOut(blocks, area.x() + kMargin, area.y() + kMargin - scrollOffset, width,
           [&](const WebPageBlock& block, const Rect& frame) {
               // Blocks come in downward order, so the first one below the area ends the layout
               // and spares measuring the rest.
               if (frame.minY() >= area.maxY())
                   return false;
               // A block above the area is not drawn but was still measured, since the position of
               // those after it depends on its height.
               if (frame.maxY() <= area.y())
                   return true;
               if (block.kind == Kind::Image && block.text.empty())
                   context.fillRect(frame, kImageBoxColor);
               else
                   context.drawText(attributed(block), frame, styleOf(block.kind));
               return true;
           });
}

double WebPagePainter::height(const std::vector<WebPageBlock>& blocks, double width)
{
    using namespace page_paint;
    const double column = width - 2 * kMargin;
    if (blocks.empty() || column <= 0)
        return 0;
    // Starting at the margin and adding it once more counts both: a single block 100 high ends at
    // 112 and gives 124.
    return layOut(blocks, kMargin, kMargin, column, [](const WebPageBlock&, const Rect&) { return true; }) + kMargin;
}

}

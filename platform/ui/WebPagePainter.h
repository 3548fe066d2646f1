#pragma once

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/WebPageText.h"

#include <vector>

namespace platform::ui {

// Paints a page's blocks as a text browser would: headings larger and bold, list items with a
// bullet, links blue and underlined, images as their alt text or a grey box of their size.
class WebPagePainter {
public:
    static constexpr double kMargin = 12;

    // The blocks from the top of `area`, wrapped to its width less the margins; blocks below the
    // area are not laid out. `scrollOffset` moves the page up.
    static void paint(GraphicsContext&, const std::vector<WebPageBlock>&, const Rect& area, double scrollOffset = 0);
    // The height the blocks take painted `width` wide, margins included (0 for no blocks).
    static double height(const std::vector<WebPageBlock>&, double width);
};

}

/*
 * Works out where content of a given size lands in a view's bounds. The fill and redraw modes
 * return the bounds themselves, the aspect modes scale and centre, and the rest keep the content's
 * size and move a centred rectangle to the named edges.
 */
#include "platform/ui/ContentMode.h"

namespace platform::ui {

Rect placeContent(ContentMode mode, Size content, const Rect& bounds)
{
    const double bw = bounds.width(), bh = bounds.height();
    double w = content.width, h = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // An empty side would make the scale a division by zero.
        if (w <= 0 || h <= 0)
            return bounds;
        const double sx = bw / w, sy = bh / h;
        // Content of 100x50 in bounds of 200x200 gives sx 2 and sy 4: fit takes 2 for 200x100,
        // fill takes 4 for 400x200, overhanging by 100 on the left and right.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        w *= s;
        h *= s;
        return {bounds.x() + (bw - w) / 2, bounds.y() + (bh - h) / 2, w, h};
    }
    default:
        break;
    }
    double x = bounds.x() + (bw - w) / 2;
    double y = bounds.y() + (bh - h) / 2;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight)
        y = bounds.y();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight)
        y = bounds.maxY() - h;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft)
        x = bounds.x();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight)
        x = bounds.maxX() - w;
    return {x, y, w, h};
}

}

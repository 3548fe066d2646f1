/*
 * Computes where a view is painted at this moment, with running animations taken into account. A
 * snapshot of the view's geometry is taken first; the transform to its superview and the drawing
 * area are then worked out from it, not from the view's settled values.
 */
#include "platform/render/PaintedGeometry.h"

#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace platform::painted {

namespace {

Rect unite(const Rect& a, const Rect& b)
{
    const double left = std::min(a.minX(), b.minX()), top = std::min(a.minY(), b.minY());
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

}

ui::animations::Presentation shownNow(const ui::View& view)
{
    ui::animations::Presentation shown{view.center(), view.bounds(), view.transform(), view.alpha()};
    ui::animations::presentation(view, shown);
    return shown;
}

AffineTransform toSuperview(const ui::animations::Presentation& shown)
{
    // The transform turns and scales about the middle of the bounds. With bounds {0, 0, 100, 40},
    // no transform and a center of (60, 30), the corner (0, 0) lands on (10, 10).
    const Rect& bounds = shown.bounds;
    // The painter's translate, concat, translate in the order a point goes through them.
    return AffineTransform::translation(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2)
        .concat(shown.transform)
        .concat(AffineTransform::translation(shown.center.x, shown.center.y));
}

Rect ownDrawingArea(ui::View& view, const Rect& bounds)
{
    const auto* label = dynamic_cast<const ui::Label*>(&view);
    if (!label || label->text().empty())
        return bounds;
    const Rect own = view.bounds();
    // Text may reach outside the bounds, hence the union. Its rectangle follows the view's own
    // bounds, so it is shifted when the shown bounds start elsewhere.
    return unite(bounds, label->textRect().offsetBy(bounds.x() - own.x(), bounds.y() - own.y()));
}

bool squareOnGrid(const AffineTransform& toFrame)
{
    // Scaling and mirroring pass; a quarter turn does not. Offsets may still be fractions of a
    // pixel, so callers round the edges themselves.
    return toFrame.b == 0 && toFrame.c == 0;
}

bool hasFiniteEdges(const Rect& r)
{
    return std::isfinite(r.minX()) && std::isfinite(r.maxX()) && std::isfinite(r.minY()) && std::isfinite(r.maxY());
}

}

/*
 * Lists the views that fully hide what was painted before them, so that a repaint can start at one
 * of them. The constructor walks the tree once in painting order and stores a rectangle of hidden
 * pixels for each view that qualifies; over() then searches that list from its end. Rectangles are
 * rounded inwards throughout, since a pixel wrongly taken as hidden would keep stale contents.
 */
#include "platform/render/OpaqueCovers.h"

#include "platform/render/PaintedGeometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The pixels wholly inside the rectangle: an edge between pixels is antialiased into both.
PixelRect pixelsInside(const Rect& r)
{
    if (r.isEmpty() || !painted::hasFiniteEdges(r))
        return {};
    // Edges at 0.5 and 9.5 leave pixels 1 to 8: the half-covered ones at both ends are dropped.
    const double left = std::ceil(r.minX()), top = std::ceil(r.minY());
    const double right = std::floor(r.maxX()), bottom = std::floor(r.maxY());
    if (right <= left || bottom <= top)
        return {};
    return {int(left), int(top), int(right - left), int(bottom - top)};
}

PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

bool within(const PixelRect& inner, const PixelRect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width
        && inner.y + inner.height <= outer.y + outer.height;
}

}

struct OpaqueCovers::Placement {
    ui::animations::Presentation shown;
    AffineTransform toFrame;  // the view's coordinates to the frame's pixels
    PixelRect clip;           // the pixels its ancestors' clipping leaves whole
};

OpaqueCovers::OpaqueCovers(ui::View& root, double scale)
{
    // The alpha set on the view and the alpha shown now must both be full: a view fading in may
    // already be set to 1 while it still shows through.
    if (root.isHidden() || root.alpha() < 1)
        return;
    Placement placement;
    placement.shown = painted::shownNow(root);
    if (placement.shown.alpha < 1)
        return;
    placement.toFrame = AffineTransform::translation(-placement.shown.bounds.x(), -placement.shown.bounds.y())
                            .concat(AffineTransform::scale(scale, scale));
    // The frame's size is not known here, so the clip is only bounded by a number large enough for
    // frames, and small enough that x + width fits an int.
    placement.clip = {0, 0, 1 << 30, 1 << 30};
    walk(root, placement);
}

void OpaqueCovers::walk(ui::View& view, const Placement& placement)
{
    if (!painted::squareOnGrid(placement.toFrame))
        return;
    const Rect inFrame = placement.toFrame.apply(placement.shown.bounds);
    if (view.backgroundColor().alpha >= 1 && view.cornerRadius() <= 0) {
        const PixelRect hidden = intersect(pixelsInside(inFrame), placement.clip);
        // Stored before the subviews are walked, so the list keeps painting order, which over()
        // relies on.
        if (!hidden.isEmpty())
            m_covers.push_back({&view, hidden});
    }
    // A rounded clip leaves its corners' pixels partly: what lies under them shows.
    if (view.clipsToBounds() && view.cornerRadius() > 0)
        return;
    Placement inner;
    // Pixels that the clip's edge cuts through are left out, because a subview paints them only in
    // part.
    inner.clip = view.clipsToBounds() ? intersect(placement.clip, pixelsInside(inFrame)) : placement.clip;
    if (inner.clip.isEmpty())
        return;
    for (const auto& subview : view.subviews()) {
        inner.shown = painted::shownNow(*subview);
        // A translucent view is painted as a group blended over what lies below: below it nothing hides.
        if (subview->isHidden() || inner.shown.alpha < 1)
            continue;
        inner.toFrame = painted::toSuperview(inner.shown).concat(placement.toFrame);
        walk(*subview, inner);
    }
}

const ui::View* OpaqueCovers::over(const PixelRect& area) const
{
    // The latest cover leaves the least to paint again. One view must hide the whole area; two
    // that hide half each do not count.
    for (auto it = m_covers.rbegin(); it != m_covers.rend(); ++it)
        if (within(area, it->hidden))
            return it->view;
    return nullptr;
}

}

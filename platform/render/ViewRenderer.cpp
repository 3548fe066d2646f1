/*
 * Walks a view tree and draws it into a GraphicsContext, back to front. paintRoot() or
 * paintPlaced() sets the view's coordinates, paintWithAlpha() adds a layer when it is translucent,
 * and paintBody() draws the view, sends its subviews back through paintPlaced() and ends with the
 * border. Positions and alpha come from painted::shownNow(), so a view is drawn where its
 * animation has it. One Skip is shared by the whole walk and holds drawing back until the cover is
 * reached.
 */
#include "platform/render/ViewRenderer.h"

#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/render/PaintedGeometry.h"

#include <cairo.h>

#include <algorithm>

namespace platform {

namespace {

Path outline(ui::View& view, const Rect& bounds)
{
    return view.cornerRadius() > 0 ? Path::roundedRect(bounds, view.cornerRadius()) : Path::rect(bounds);
}

// What the context's clip leaves, in its current coordinates: a frame repainted in part skips
// the views outside it.
Rect clipExtents(GraphicsContext& context)
{
    // Cairo gives the box around the clip in current coordinates. Under a rotation it is larger
    // than the clip, so a test against it may keep a view that does not show but drops none that
    // does.
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(context.cairo(), &left, &top, &right, &bottom);
    return {left, top, right - left, bottom - top};
}

// The background and the view's own drawing.
void paintOwn(GraphicsContext& context, ui::View& view, const Rect& bounds, const Rect& own)
{
    if (!view.backgroundColor().isClear())
        context.fill(outline(view, bounds), view.backgroundColor());
    context.save();
    if (view.clipsToBounds())
        context.clipToPath(outline(view, bounds));
    else
        context.clipToRect(own);
    // Asked for after clipping, so draw() gets only the part of its own area that needs painting.
    view.draw(context, clipExtents(context));
    context.restore();
}

// The border lies inside the bounds, above the subviews.
void paintBorder(GraphicsContext& context, ui::View& view, const Rect& bounds)
{
    if (view.borderWidth() <= 0 || view.borderColor().isClear())
        return;
    const double w = view.borderWidth();
    // A stroke is centred on its path, so path and radius both move in by half the width. With
    // width 2 and corner radius 8 the path has radius 7, and its outer edge meets the bounds at
    // radius 8.
    const double radius = std::max(0.0, view.cornerRadius() - w / 2);
    context.save();
    context.setLineWidth(w);
    context.stroke(Path::roundedRect(bounds.insetBy(w / 2, w / 2), radius), view.borderColor());
    context.restore();
}

// A repaint that starts at a view hiding all of it: what comes before that view in painting
// order is left out (its ancestors' borders, painted after it, are not).
struct Skip {
    const ui::View* cover = nullptr;
};

void paintPlaced(GraphicsContext&, ui::View&, Skip*);

// `bounds` are the view's own, or where an animation shows them on their way.
void paintBody(GraphicsContext& context, ui::View& view, const Rect& bounds, Skip* skip)
{
    // Clearing the shared pointer turns drawing on for the cover itself and for all that the walk
    // reaches after it.
    if (skip && skip->cover == &view)
        skip->cover = nullptr;
    const bool beforeCover = skip && skip->cover;
    const Rect clip = clipExtents(context);
    // Only a clipping view can be dropped with its subviews here; those of other views may stand
    // out of the bounds into the clip.
    if (view.clipsToBounds() && !bounds.intersects(clip))
        return;
    const Rect own = painted::ownDrawingArea(view, bounds);
    const bool ownShows = own.intersects(clip);
    if (ownShows && !beforeCover)
        paintOwn(context, view, bounds, own);

    if (!view.subviews().empty()) {
        context.save();
        if (view.clipsToBounds())
            context.clipToPath(outline(view, bounds));
        for (const auto& subview : view.subviews())
            paintPlaced(context, *subview, skip);
        context.restore();
    }

    if (ownShows)
        paintBorder(context, view, bounds);
}

void paintWithAlpha(GraphicsContext& context, ui::View& view, const ui::animations::Presentation& shown, Skip* skip)
{
    if (shown.alpha >= 1) {
        paintBody(context, view, shown.bounds, skip);
        return;
    }
    // The group is drawn opaque and blended once. Fading each view by itself would let a
    // background show through the subviews over it.
    context.beginTransparencyLayer();
    paintBody(context, view, shown.bounds, skip);
    context.endTransparencyLayer(shown.alpha);
}

bool visible(ui::View& view)
{
    return !view.isHidden() && view.alpha() >= painted::kMinimumAlpha;
}

void paintRoot(GraphicsContext& context, ui::View& view, Skip* skip)
{
    if (!visible(view))
        return;
    const auto shown = painted::shownNow(view);
    context.save();
    // Puts the bounds' origin at the context's origin: with bounds starting at y 40, content at y
    // 40 lands at 0.
    context.translate(-shown.bounds.x(), -shown.bounds.y());
    paintWithAlpha(context, view, shown, skip);
    context.restore();
}

void paintPlaced(GraphicsContext& context, ui::View& view, Skip* skip)
{
    // Before the cover only the views it lies in lead on to it.
    if (skip && skip->cover && skip->cover != &view && !skip->cover->isDescendantOf(&view))
        return;
    const auto shown = painted::shownNow(view);
    if (view.isHidden() || shown.alpha < painted::kMinimumAlpha)
        return;
    const Rect& bounds = shown.bounds;
    context.save();
    // The steps apply to points in reverse: the bounds' middle goes to the origin, is transformed
    // there, then moves to the centre. With bounds 100 by 40 at the origin and centre (70, 50),
    // the top left corner goes to (-50, -20) and then to (20, 30).
    context.translate(shown.center.x, shown.center.y);
    if (!shown.transform.isIdentity())
        context.concat(shown.transform);
    context.translate(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2);
    paintWithAlpha(context, view, shown, skip);
    context.restore();
}

}

void ViewRenderer::paint(GraphicsContext& context, ui::View& view)
{
    paintRoot(context, view, nullptr);
}

void ViewRenderer::paintAbove(GraphicsContext& context, ui::View& view, const ui::View& cover)
{
    // Made anew for each walk, because the walk clears it.
    Skip skip{&cover};
    paintRoot(context, view, &skip);
}

void ViewRenderer::paintInSuperview(GraphicsContext& context, ui::View& view)
{
    paintPlaced(context, view, nullptr);
}

std::shared_ptr<const Image> ViewRenderer::render(ui::View& view)
{
    return render(view, Screen::main().scale());
}

std::shared_ptr<const Image> ViewRenderer::render(ui::View& view, double scale)
{
    // paint() does not lay out, so this has to come before the bitmap is sized and painted.
    view.layoutIfNeeded();
    ImageContext context(view.bounds().size, scale);
    paint(context, view);
    return std::move(context).takeImage();
}

bool renderToPng(ui::View& view, const std::string& path)
{
    return renderToPng(view, path, Screen::main().scale());
}

bool renderToPng(ui::View& view, const std::string& path, double scale)
{
    view.layoutIfNeeded();
    ImageContext context(view.bounds().size, scale);
    ViewRenderer::paint(context, view);
    return context.writePng(path);
}

}

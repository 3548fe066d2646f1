#include "platform/render/ViewRenderer.h"

#include "platform/foundation/Screen.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewAnimations.h"

#include <algorithm>

namespace platform {

namespace {

// Below this a view is invisible, as the platform treats it.
constexpr double kMinimumAlpha = 0.01;

Path outline(ui::View& view, const Rect& bounds)
{
    return view.cornerRadius() > 0 ? Path::roundedRect(bounds, view.cornerRadius()) : Path::rect(bounds);
}

Rect unite(const Rect& a, const Rect& b)
{
    const double left = std::min(a.minX(), b.minX()), top = std::min(a.minY(), b.minY());
    return {left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top};
}

// Where a view's own drawing may show when it does not clip to its bounds: its bounds, and for
// a label the lines of its text, which stand out of a frame lower than a line (as on the phone).
Rect ownDrawingArea(ui::View& view, const Rect& bounds)
{
    const auto* label = dynamic_cast<const ui::Label*>(&view);
    if (!label || label->text().empty())
        return bounds;
    const Rect own = view.bounds();
    return unite(bounds, label->textRect().offsetBy(bounds.x() - own.x(), bounds.y() - own.y()));
}

// `bounds` are the view's own, or where an animation shows them on their way.
void paintBody(GraphicsContext& context, ui::View& view, const Rect& bounds)
{
    if (!view.backgroundColor().isClear())
        context.fill(outline(view, bounds), view.backgroundColor());

    context.save();
    if (view.clipsToBounds())
        context.clipToPath(outline(view, bounds));
    else
        context.clipToRect(ownDrawingArea(view, bounds));
    view.draw(context, bounds);
    context.restore();

    if (!view.subviews().empty()) {
        context.save();
        if (view.clipsToBounds())
            context.clipToPath(outline(view, bounds));
        for (const auto& subview : view.subviews())
            ViewRenderer::paintInSuperview(context, *subview);
        context.restore();
    }

    if (view.borderWidth() > 0 && !view.borderColor().isClear()) {
        // The border lies inside the bounds, above the subviews.
        const double w = view.borderWidth();
        const double radius = std::max(0.0, view.cornerRadius() - w / 2);
        context.save();
        context.setLineWidth(w);
        context.stroke(Path::roundedRect(bounds.insetBy(w / 2, w / 2), radius), view.borderColor());
        context.restore();
    }
}

void paintWithAlpha(GraphicsContext& context, ui::View& view, const ui::animations::Presentation& shown)
{
    if (shown.alpha >= 1) {
        paintBody(context, view, shown.bounds);
        return;
    }
    context.beginTransparencyLayer();
    paintBody(context, view, shown.bounds);
    context.endTransparencyLayer(shown.alpha);
}

ui::animations::Presentation shownNow(const ui::View& view)
{
    ui::animations::Presentation shown{view.center(), view.bounds(), view.transform(), view.alpha()};
    ui::animations::presentation(view, shown);
    return shown;
}

bool visible(ui::View& view)
{
    return !view.isHidden() && view.alpha() >= kMinimumAlpha;
}

}

void ViewRenderer::paint(GraphicsContext& context, ui::View& view)
{
    if (!visible(view))
        return;
    const auto shown = shownNow(view);
    context.save();
    context.translate(-shown.bounds.x(), -shown.bounds.y());
    paintWithAlpha(context, view, shown);
    context.restore();
}

void ViewRenderer::paintInSuperview(GraphicsContext& context, ui::View& view)
{
    const auto shown = shownNow(view);
    if (view.isHidden() || shown.alpha < kMinimumAlpha)
        return;
    const Rect& bounds = shown.bounds;
    context.save();
    context.translate(shown.center.x, shown.center.y);
    if (!shown.transform.isIdentity())
        context.concat(shown.transform);
    context.translate(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2);
    paintWithAlpha(context, view, shown);
    context.restore();
}

std::shared_ptr<const Image> ViewRenderer::render(ui::View& view)
{
    return render(view, Screen::main().scale());
}

std::shared_ptr<const Image> ViewRenderer::render(ui::View& view, double scale)
{
    view.layoutIfNeeded();
    ImageContext context(view.bounds().size, scale);
    paint(context, view);
    return context.image();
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

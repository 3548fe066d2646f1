#include "platform/render/ViewRenderer.h"

#include "platform/graphics/ImageContext.h"

namespace platform {

namespace {

// Below this a view is invisible, as the platform treats it.
constexpr double kMinimumAlpha = 0.01;

Path outline(ui::View& view)
{
    return view.cornerRadius() > 0 ? Path::roundedRect(view.bounds(), view.cornerRadius()) : Path::rect(view.bounds());
}

void paintBody(GraphicsContext& context, ui::View& view)
{
    const Rect bounds = view.bounds();
    if (!view.backgroundColor().isClear())
        context.fill(outline(view), view.backgroundColor());

    context.save();
    if (view.clipsToBounds())
        context.clipToPath(outline(view));
    else
        context.clipToRect(bounds);
    view.draw(context, bounds);
    context.restore();

    if (!view.subviews().empty()) {
        context.save();
        if (view.clipsToBounds())
            context.clipToPath(outline(view));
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

void paintWithAlpha(GraphicsContext& context, ui::View& view)
{
    if (view.alpha() >= 1) {
        paintBody(context, view);
        return;
    }
    context.beginTransparencyLayer();
    paintBody(context, view);
    context.endTransparencyLayer(view.alpha());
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
    context.save();
    context.translate(-view.bounds().x(), -view.bounds().y());
    paintWithAlpha(context, view);
    context.restore();
}

void ViewRenderer::paintInSuperview(GraphicsContext& context, ui::View& view)
{
    if (!visible(view))
        return;
    const Rect bounds = view.bounds();
    context.save();
    context.translate(view.center().x, view.center().y);
    if (!view.transform().isIdentity())
        context.concat(view.transform());
    context.translate(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2);
    paintWithAlpha(context, view);
    context.restore();
}

std::shared_ptr<const Image> ViewRenderer::render(ui::View& view, double scale)
{
    view.layoutIfNeeded();
    ImageContext context(view.bounds().size, scale);
    paint(context, view);
    return context.image();
}

bool renderToPng(ui::View& view, const std::string& path, double scale)
{
    view.layoutIfNeeded();
    ImageContext context(view.bounds().size, scale);
    ViewRenderer::paint(context, view);
    return context.writePng(path);
}

}

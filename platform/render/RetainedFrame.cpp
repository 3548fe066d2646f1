/*
 * Keeps one cairo image surface alive between paints and redraws only the pixel rectangles
 * m_damage reports as changed. paint() lays the tree out, takes the damage and passes it to
 * repaint(), which parts the rectangles an opaque view covers from the rest; repaintPart() clips
 * to its share and draws it through ViewRenderer. The surface, the damage record and m_blank have
 * to stay in step, or later paints would leave stale pixels.
 */
#include "platform/render/RetainedFrame.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/render/OpaqueCovers.h"
#include "platform/render/ViewRenderer.h"

#include <cairo.h>

#include <cmath>

namespace platform {

// Sizes round to the nearest pixel: 100.5 points at scale 3 is 301.5, so 302 pixels.
RetainedFrame::RetainedFrame(Size points, double scale)
    : m_points(points)
    , m_scale(scale)
    , m_width(static_cast<int>(std::lround(points.width * scale)))
    , m_height(static_cast<int>(std::lround(points.height * scale)))
    , m_surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, m_width, m_height))
{
}

RetainedFrame::~RetainedFrame()
{
    cairo_surface_destroy(m_surface);
}

std::vector<PixelRect> RetainedFrame::paint(ui::View* root)
{
    if (!root) {
        // White where there is no window: painted once, until one comes.
        if (m_blank)
            return {};
        repaint(nullptr, {whole()});
        m_blank = true;
        // The surface no longer shows the tree the record describes, so the next root must be
        // painted whole.
        m_damage.invalidate();
        return {whole()};
    }
    // Layout runs first so that the damage is worked out from settled positions.
    root->layoutIfNeeded();
    m_blank = false;
    const auto damage = m_damage.update(*root, m_scale, m_width, m_height);
    if (damage.full) {
        repaint(root, {whole()});
        return {whole()};
    }
    if (!damage.rects.empty())
        repaint(root, damage.rects);
    return damage.rects;
}

void RetainedFrame::repaint(ui::View* root, const std::vector<PixelRect>& area)
{
    // A rectangle an opaque view hides whole is repainted from that view up, on its own; the
    // others together from the root.
    std::vector<PixelRect> fromRoot;
    if (root) {
        const OpaqueCovers covers(*root, m_scale);
        for (const PixelRect& r : area) {
            if (const ui::View* cover = covers.over(r))
                repaintPart(root, {r}, cover);
            else
                fromRoot.push_back(r);
        }
    } else {
        fromRoot = area;
    }
    if (!fromRoot.empty())
        repaintPart(root, fromRoot, nullptr);
    // Cairo may hold drawing back; flushing lets surface() be read directly.
    cairo_surface_flush(m_surface);
}

void RetainedFrame::repaintPart(ui::View* root, const std::vector<PixelRect>& area, const ui::View* cover)
{
    cairo_t* cr = cairo_create(m_surface);
    for (const PixelRect& r : area)
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    GraphicsContext context(cr);
    if (cover) {
        context.scale(m_scale, m_scale);
        ViewRenderer::paintAbove(context, *root, *cover);
        return;
    }
    // Filled before scale() is applied, so the size is given in pixels. The cover branch needs no
    // white, as the cover hides it.
    context.fillRect({0, 0, m_points.width * m_scale, m_points.height * m_scale}, Color::white());
    if (root) {
        context.scale(m_scale, m_scale);
        ViewRenderer::paint(context, *root);
    }
}

std::shared_ptr<const Image> RetainedFrame::image() const
{
    return Image::fromSurface(m_surface, m_scale);
}

}

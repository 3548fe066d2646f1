#pragma once

#include "platform/graphics/DrawingHandles.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/render/FrameDamage.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace platform {

// A window's frame kept between paints, in pixels (32-bit, no alpha: white where nothing
// paints). Each paint repaints only where the view tree changed since the last one, clipped
// there; the whole frame the first time, after invalidate() and whenever what changed is unsure.
class RetainedFrame {
public:
    RetainedFrame(Size points, double scale);
    ~RetainedFrame();
    RetainedFrame(const RetainedFrame&) = delete;
    RetainedFrame& operator=(const RetainedFrame&) = delete;

    // Lays the tree out, repaints what changed (the tree, or white without one) and returns the
    // pixel rectangles repainted: none when nothing changed.
    std::vector<PixelRect> paint(ui::View* root);
    // The next paint repaints everything.
    void invalidate() { m_damage.invalidate(); }

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    PixelRect whole() const { return {0, 0, m_width, m_height}; }
    cairo_surface_t* surface() const { return m_surface; }
    // A copy of the frame as it is now.
    std::shared_ptr<const Image> image() const;

private:
    void repaint(ui::View* root, const std::vector<PixelRect>& area);
    void repaintPart(ui::View* root, const std::vector<PixelRect>& area, const ui::View* cover);

    Size m_points;
    double m_scale;
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    FrameDamage m_damage;
    bool m_blank = false;
};

}

/*
 * Draws into an ARGB32 cairo surface in memory and hands out its pixels as an Image or a PNG.
 * Callers draw in points, which the surface's device scale turns into pixels. image() copies the
 * pixels, so drawing may go on; takeImage() gives up the surface itself and resets its device
 * scale, so it must come last.
 */
#include "platform/graphics/ImageContext.h"

#include "platform/graphics/ScreenPng.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

int pixels(double points, double scale)
{
    // The 1e-9 absorbs rounding error: 100 points at 1.1 make 110.00000000000001, hence 110
    // pixels, not 111.
    const double n = std::ceil(points * scale - 1e-9);
    return std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.0, double(Image::kMaxPixelSide))) : 1;
}

cairo_t* makeCairo(Size size, double scale, bool opaque)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size.width, scale), pixels(size.height, scale));
    cairo_surface_set_device_scale(surface, scale, scale);
    cairo_t* cr = cairo_create(surface);
    // The context holds its own reference, which keeps the surface alive.
    cairo_surface_destroy(surface);
    if (opaque) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    return cr;
}

}

// The base is built before m_scale is set, so the scale is checked twice.
ImageContext::ImageContext(Size size, double scale, bool opaque)
    : GraphicsContext(makeCairo(size, std::isfinite(scale) && scale > 0 ? scale : 1, opaque))
    , m_size(size)
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
{
}

std::shared_ptr<const Image> ImageContext::image() const
{
    cairo_surface_t* target = cairo_get_target(cairo());
    cairo_surface_flush(target);
    const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(copy);
    const int stride = cairo_image_surface_get_stride(target);
    // Equal format and width give equal strides, so one block covers all rows.
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(target), static_cast<size_t>(stride) * h);
    cairo_surface_mark_dirty(copy);
    auto image = Image::fromSurface(copy, m_scale);
    cairo_surface_destroy(copy);
    return image;
}

std::shared_ptr<const Image> ImageContext::takeImage() &&
{
    cairo_surface_t* target = cairo_get_target(cairo());
    cairo_surface_flush(target);
    // As a copy has it: the image's scale says how its pixels are drawn, not the surface.
    cairo_surface_set_device_scale(target, 1, 1);
    // The target is borrowed from the context, so no reference is dropped here.
    return Image::fromSurface(target, m_scale);
}

bool ImageContext::writePng(const std::string& path) const
{
    cairo_surface_t* target = cairo_get_target(cairo());
    return writeScreenPng(target, path);
}

}

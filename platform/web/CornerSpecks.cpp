#include "platform/web/CornerSpecks.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>

namespace platform::web {

namespace {

constexpr int kSpeckAlpha = 38;

int channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); }

// Whether `shown` is `beside` with `over` (black or white, premultiplied) blended on at the speck's
// alpha, give or take the rasteriser's rounding.
bool blendsTo(std::uint32_t shown, std::uint32_t beside, int over)
{
    for (int shift : {0, 8, 16}) {
        const int blended = over + channel(beside, shift) * (255 - kSpeckAlpha) / 255;
        if (std::abs(channel(shown, shift) - blended) > 1)
            return false;
    }
    return true;
}

}

bool isCornerSpeck(std::uint32_t shown, std::uint32_t beside)
{
    // Pages paint opaque; the speck is blended onto them.
    if (channel(shown, 24) != 0xff || channel(beside, 24) != 0xff || shown == beside)
        return false;
    return blendsTo(shown, beside, 0) || blendsTo(shown, beside, kSpeckAlpha);
}

void coverCornerSpecks(cairo_t* cr, int height)
{
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return;
    // Only a page drawn one of its pixels to one of the frame's, on whole pixels, has the engine's
    // column 0 in one column of the frame.
    cairo_matrix_t placed;
    cairo_get_matrix(cr, &placed);
    if (placed.xx != 1 || placed.yy != 1 || placed.xy != 0 || placed.yx != 0)
        return;
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    const double left = placed.x0 + offsetX;
    const double top = placed.y0 + offsetY;
    if (left != std::floor(left) || top != std::floor(top))
        return;
    // What this paint did not reach (outside the clip) may be another view's: it stays untouched.
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    if (clipLeft > 0 || clipRight < 2)
        return;
    const int column = static_cast<int>(left);
    const int width = cairo_image_surface_get_width(target);
    const int rows = cairo_image_surface_get_height(target);
    if (column < 0 || column + 2 > width)
        return;
    const int first = std::max({0, static_cast<int>(std::ceil(clipTop)), -static_cast<int>(top)});
    const int last = std::min({height, static_cast<int>(std::floor(clipBottom)), rows - static_cast<int>(top)});
    cairo_surface_flush(target);
    unsigned char* pixels = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const std::uint32_t opaque = format == CAIRO_FORMAT_RGB24 ? 0xff000000u : 0;
    bool found = false;
    for (int y = first; pixels && y < last; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(top + y) * stride) + column;
        if (isCornerSpeck(row[0] | opaque, row[1] | opaque)) {
            row[0] = row[1];
            found = true;
        }
    }
    if (found)
        cairo_surface_mark_dirty(target);
}

}

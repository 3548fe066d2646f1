#include "platform/web/CornerSpecks.h"

#include <cairo.h>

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

void coverCornerSpecks(cairo_t* cr, cairo_surface_t* page, int height)
{
    if (height <= 0)
        return;
    cairo_surface_t* edge = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, height);
    cairo_t* reader = cairo_create(edge);
    cairo_set_operator(reader, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(reader, page, 0, 0);
    cairo_paint(reader);
    cairo_destroy(reader);
    cairo_surface_flush(edge);
    unsigned char* pixels = cairo_image_surface_get_data(edge);
    const int stride = cairo_image_surface_get_stride(edge);
    bool found = false;
    for (int y = 0; pixels && y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        if (isCornerSpeck(row[0], row[1])) {
            row[0] = row[1];
            found = true;
        }
    }
    if (found) {
        cairo_surface_mark_dirty(edge);
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, 1, height);
        cairo_clip(cr);
        cairo_set_source_surface(cr, edge, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(edge);
}

}

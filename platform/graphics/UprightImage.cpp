#include "platform/graphics/UprightImage.h"

#include "platform/graphics/ExifOrientation.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

std::shared_ptr<const Image> UprightImage::from(std::shared_ptr<const Image> image, int orientation)
{
    if (!image || orientation <= 1 || orientation > 8 || image->isStretchable())
        return image;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    const bool swaps = ExifOrientation::swapsSides(orientation);
    const int outW = swaps ? h : w, outH = swaps ? w : h;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return nullptr;
    }
    cairo_surface_t* in = image->surface();
    cairo_surface_flush(in);
    cairo_surface_flush(out);
    const unsigned char* from = cairo_image_surface_get_data(in);
    unsigned char* to = cairo_image_surface_get_data(out);
    const int inStride = cairo_image_surface_get_stride(in), outStride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(from + std::ptrdiff_t(y) * inStride);
        for (int x = 0; x < w; ++x) {
            // Where the stored pixel (x, y) stands once the picture is upright.
            int u = x, v = y;
            switch (orientation) {
            case 2: u = w - 1 - x; break;
            case 3: u = w - 1 - x; v = h - 1 - y; break;
            case 4: v = h - 1 - y; break;
            case 5: u = y; v = x; break;
            case 6: u = h - 1 - y; v = x; break;
            case 7: u = h - 1 - y; v = w - 1 - x; break;
            case 8: u = y; v = w - 1 - x; break;
            default: break;
            }
            std::memcpy(to + std::ptrdiff_t(v) * outStride + std::ptrdiff_t(u) * 4, &row[x], 4);
        }
    }
    cairo_surface_mark_dirty(out);
    return std::make_shared<const Image>(std::shared_ptr<cairo_surface_t>(out, cairo_surface_destroy), image->scale(), EdgeInsets{});
}

}

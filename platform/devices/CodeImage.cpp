#include "platform/devices/CodeImage.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <cairo.h>

namespace platform {

std::shared_ptr<const Image> qrCodeImage(const std::vector<PlacedCode>& codes, Size canvas, int scale)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(canvas.width),
        static_cast<int>(canvas.height));
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (const auto& code : codes) {
        ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
        writer.setMargin(4);
        writer.setEncoding(ZXing::CharacterSet::UTF8);
        const auto matrix = writer.encode(code.text, 0, 0);
        for (int y = 0; y < matrix.height(); ++y)
            for (int x = 0; x < matrix.width(); ++x)
                if (matrix.get(x, y))
                    cairo_rectangle(cr, code.origin.x + x * scale, code.origin.y + y * scale, scale, scale);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    auto image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

}

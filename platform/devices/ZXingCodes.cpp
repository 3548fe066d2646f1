/*
 * Offers two independent functions through one exported table. Reading crops an image to a region
 * given in fractions of its size, flattens it to grey over white and hands that to ZXing; drawing
 * paints QR codes in black on a white cairo surface. Two opposite mappings translate between the
 * platform's code types and the library's, so that a read looks for and returns only the types
 * asked for.
 */
#include "platform/devices/CodeModule.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

// The code reader's module (vaxiqo-codes): ZXing-cpp, loaded on the first code read or drawn.
namespace platform::zxing {

namespace {

// Keep in step with metadataType(): a type added only here would be searched for, but its finds
// would be dropped.
std::optional<ZXing::BarcodeFormat> zxingFormat(MetadataObjectType type)
{
    switch (type) {
    case MetadataObjectType::QRCode: return ZXing::BarcodeFormat::QRCode;
    case MetadataObjectType::EAN13: return ZXing::BarcodeFormat::EAN13;
    case MetadataObjectType::EAN8: return ZXing::BarcodeFormat::EAN8;
    case MetadataObjectType::Code128: return ZXing::BarcodeFormat::Code128;
    case MetadataObjectType::Code39: return ZXing::BarcodeFormat::Code39;
    }
    return std::nullopt;
}

// The library knows more formats than the platform, hence the default case.
std::optional<MetadataObjectType> metadataType(ZXing::BarcodeFormat format)
{
    switch (format) {
    case ZXing::BarcodeFormat::QRCode: return MetadataObjectType::QRCode;
    case ZXing::BarcodeFormat::EAN13: return MetadataObjectType::EAN13;
    case ZXing::BarcodeFormat::EAN8: return MetadataObjectType::EAN8;
    case ZXing::BarcodeFormat::Code128: return MetadataObjectType::Code128;
    case ZXing::BarcodeFormat::Code39: return MetadataObjectType::Code39;
    default: return std::nullopt;
    }
}

}

std::vector<DecodedCode> decodeCodes(const Image& image, const Rect& region,
                                     const std::set<MetadataObjectType>& types)
{
    std::vector<DecodedCode> found;
    // The pixel loop below reads 32-bit words with alpha in the top byte, so a surface of another
    // format gives no codes.
    cairo_surface_t* surface = image.surface();
    if (types.empty() || !surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS
        || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return found;

    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    // NaN would pass through the clamps, and converting it to int is undefined.
    if (!std::isfinite(region.x()) || !std::isfinite(region.y()) || !std::isfinite(region.width())
        || !std::isfinite(region.height()))
        return found;
    const double x0 = std::clamp(region.minX(), 0.0, 1.0);
    const double y0 = std::clamp(region.minY(), 0.0, 1.0);
    const double x1 = std::clamp(region.maxX(), 0.0, 1.0);
    const double y1 = std::clamp(region.maxY(), 0.0, 1.0);
    // Rounding outwards keeps pixels that the region only partly covers: at a width of 101, 0.25
    // to 0.75 gives 25.25 and 75.75, so columns 25 up to but not including 76, which is 51
    // columns.
    const int left = static_cast<int>(std::floor(x0 * width));
    const int top = static_cast<int>(std::floor(y0 * height));
    const int right = static_cast<int>(std::ceil(x1 * width));
    const int bottom = static_cast<int>(std::ceil(y1 * height));
    // A region wholly outside the image clamps to a single edge and ends here, as does an empty
    // image.
    if (right <= left || bottom <= top)
        return found;

    // Cairo may still hold pending drawing; it has to reach memory before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!data)
        return found;

    // ARGB32 is premultiplied: over white, each channel is c + (255 - a).
    const int cropWidth = right - left;
    const int cropHeight = bottom - top;
    std::vector<std::uint8_t> luminance(static_cast<std::size_t>(cropWidth) * cropHeight);
    for (int y = 0; y < cropHeight; ++y) {
        // The stride counts bytes and may include padding, so the row is found in bytes and only
        // then indexed in pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(top + y) * stride);
        for (int x = 0; x < cropWidth; ++x) {
            const std::uint32_t pixel = row[left + x];
            const unsigned a = pixel >> 24;
            // A fully transparent pixel becomes 0 + 255, white; black at alpha 128 becomes 127, a
            // mid grey.
            const unsigned r = ((pixel >> 16) & 0xff) + (255 - a);
            const unsigned g = ((pixel >> 8) & 0xff) + (255 - a);
            const unsigned b = (pixel & 0xff) + (255 - a);
            // The weights add up to 256, so the shift by 8 divides by their sum and white stays
            // 255. The minimum catches pixels whose colour exceeds their alpha, which would
            // otherwise wrap around in a byte.
            luminance[static_cast<std::size_t>(y) * cropWidth + x]
                = static_cast<std::uint8_t>(std::min(255u, (r * 77 + g * 150 + b * 29) >> 8));
        }
    }

    ZXing::BarcodeFormats formats;
    for (auto type : types)
        if (auto format = zxingFormat(type))
            formats |= *format;
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // One code a picture is all a scan needs. Comparing a second find with the first aborts the
    // process in the library as Debian builds it (an assertion on barcodes read along few lines).
    hints.setMaxNumberOfSymbols(1);

    // The view only points into the luminance buffer, which must live until reading is done. Its
    // rows are packed, cropWidth bytes each.
    const ZXing::ImageView view(luminance.data(), cropWidth, cropHeight, ZXing::ImageFormat::Lum);
    for (const auto& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        if (auto type = metadataType(result.format()); type && types.count(*type))
            found.push_back({*type, result.text()});
    }
    return found;
}

// The caller chooses a canvas large enough for the codes: fractions of its size are cut off, and
// whatever falls beyond its edge is not drawn.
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
        // Asking for size 0 gives the smallest matrix, one cell a module with the margin included:
        // a 21-module code comes as 21 + 2 * 4 = 29 cells, so at scale 4 it covers 116 pixels. The
        // code's origin is therefore the corner of its margin, not of its first dark module.
        const auto matrix = writer.encode(code.text, 0, 0);
        for (int y = 0; y < matrix.height(); ++y)
            for (int x = 0; x < matrix.width(); ++x)
                if (matrix.get(x, y))
                    cairo_rectangle(cr, code.origin.x + x * scale, code.origin.y + y * scale, scale, scale);
        // Fills all the rectangles of this code at once and clears the path, so the next code
        // starts with an empty one.
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    auto image = Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

}

// C linkage keeps the symbol's name plain for lookup by name, and in this form also makes the
// constant visible outside the file. The order of the functions must match the members of
// CodeModule.
extern "C" const platform::CodeModule vq_code_module{&platform::zxing::decodeCodes, &platform::zxing::qrCodeImage};

/*
 * Decodes PNG and JPEG bytes into ARGB32 cairo surfaces, wraps them as immutable images with a
 * scale and cap insets, and encodes them again. Decoding first reads the header and checks its
 * bounds, then asks the target what share of each side it needs and hands that share to the
 * decoder for the format. Each decoder reports the reduction it really reached, and the image's
 * scale is multiplied by it so that the size in points holds. Images derived by changing caps or
 * scale share one surface, so its pixels must not be altered once wrapped.
 */
#include "platform/graphics/Image.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/LargeBuffers.h"
#include "platform/graphics/ImageHeader.h"
#include "platform/graphics/JpegWarning.h"
#include "platform/graphics/ReducedPng.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace platform {

namespace {

// Before any picture's buffer is made: a program that handles pictures gives their buffers back.
[[maybe_unused]] const bool kLargeBuffersMappedApart = (mapLargeBuffersApart(), true);

// Takes over the caller's reference without adding one; the last shared_ptr to go releases the
// surface.
std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface)
{
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

// Cairo reports a failed creation through a surface in an error state, not a null pointer, so the
// status has to be asked.
bool usable(cairo_surface_t* surface)
{
    return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

// Every image is kept as ARGB32 so encoders and pixel reads see one layout.
std::shared_ptr<cairo_surface_t> asArgb32(cairo_surface_t* surface)
{
    // The caller's reference is consumed on both paths: wrapped here as it is, or destroyed below
    // once the pixels are copied.
    if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return adopt(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(copy);
    cairo_set_source_surface(cr, surface, 0, 0);
    // SOURCE writes the pixels as they are, with no blending into the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return adopt(copy);
}

// The position in the encoded bytes between cairo's read callbacks. offset never passes
// bytes.size(), so the subtraction in readBytes cannot wrap around.
struct ByteReader {
    std::span<const unsigned char> bytes;
    size_t offset = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<ByteReader*>(closure);
    // A short read is an error, not a partial copy: with 10 bytes and offset 8, a request for 4
    // fails and leaves offset at 8.
    if (reader->bytes.size() - reader->offset < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->offset, length);
    reader->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// The write callback for pngData: cairo hands over the encoded file in pieces, and each is
// appended to the vector behind closure.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Cairo's PNG reader fills the unused byte of an opaque picture with 0xff, so its RGB24 pixels
// already are valid ARGB32: view them as such instead of painting a second bitmap.
std::shared_ptr<cairo_surface_t> opaquePngAsArgb32(cairo_surface_t* surface)
{
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        return asArgb32(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // The view reuses the rows in place, so their stride has to be the one expected for ARGB32;
    // otherwise the pixels are copied.
    if (stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w))
        return asArgb32(surface);
    cairo_surface_flush(surface);
    // This surface borrows the pixels and does not own them. The user data below ties the original
    // surface to it, so the pixels live until the view is destroyed.
    cairo_surface_t* view = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(surface), CAIRO_FORMAT_ARGB32, w, h, stride);
    static cairo_user_data_key_t pixelsKey;
    if (!usable(view)
        || cairo_surface_set_user_data(view, &pixelsKey, surface,
               [](void* owner) { cairo_surface_destroy(static_cast<cairo_surface_t*>(owner)); })
            != CAIRO_STATUS_SUCCESS) {
        // The original surface was not attached, so destroying the view leaves it ours to hand on
        // to the copying path.
        cairo_surface_destroy(view);
        return asArgb32(surface);
    }
    return adopt(view);
}

std::shared_ptr<cairo_surface_t> decodeWholePng(std::span<const unsigned char> bytes)
{
    ByteReader reader{bytes};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(readBytes, &reader);
    if (!usable(surface)) {
        // A failed read still returns a surface object, which is released like any other.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return opaquePngAsArgb32(surface);
}

// Whole blocks of pixels averaged while reading, when the target needs half the picture or less.
std::shared_ptr<cairo_surface_t> decodePng(std::span<const unsigned char> bytes, double wanted, int width, double& reduction)
{
    // Rounding down keeps at least the pixels wanted: 0.3 gives 3.33 and so blocks of 3, while 0.6
    // gives 1 and the picture is decoded whole, with reduction left as the caller set it.
    const int step = std::max(1, static_cast<int>(std::floor(1 / wanted)));
    if (step == 1)
        return decodeWholePng(bytes);
    auto surface = ReducedPng::decode(bytes, [step](int, int) { return step; });
    // Measured from the width that came out, not taken as 1 / step, because the width need not
    // divide evenly by the step.
    if (surface)
        reduction = double(cairo_image_surface_get_width(surface.get())) / width;
    return surface;
}

// The decoder's reduction for a picture that needs `wanted` of each side: the smallest that still
// gives that many pixels, within the pixel bound; past the bound, the largest within it.
std::optional<tjscalingfactor> jpegReduction(int width, int height, double wanted)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    std::optional<tjscalingfactor> enough;
    std::optional<tjscalingfactor> largest;
    auto value = [](tjscalingfactor f) { return double(f.num) / f.denom; };
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // Enlarging factors are passed over, and so is any factor whose output would exceed the
        // pixel bound.
        if (f.num > f.denom || static_cast<long long>(TJSCALED(width, f)) * TJSCALED(height, f) > Image::kMaxPixels)
            continue;
        if (!largest || value(f) > value(*largest))
            largest = f;
        if (value(f) >= wanted && (!enough || value(f) < value(*enough)))
            enough = f;
    }
    // For 4000x3000 and a wanted share of 0.3, eighths give 3/8. For 8000x6000 wanted whole, 5/8
    // is still 18.75 million pixels, over the bound of 16.78 million, so the largest that fits is
    // 4/8, or 4000x3000.
    return enough ? enough : largest;
}

// The decoder reduces by eighths at most: what it leaves over twice the target is scaled once more.
std::shared_ptr<cairo_surface_t> shrunkTo(std::shared_ptr<cairo_surface_t> surface, double share)
{
    const int w = cairo_image_surface_get_width(surface.get()), h = cairo_image_surface_get_height(surface.get());
    // Rounded up and at least 1, so a thin picture keeps a row or column: 5x3 at a share of 0.5
    // becomes 3x2.
    const int toW = std::max(1, static_cast<int>(std::ceil(w * share))), toH = std::max(1, static_cast<int>(std::ceil(h * share)));
    cairo_surface_t* smaller = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, toW, toH);
    if (!usable(smaller)) {
        cairo_surface_destroy(smaller);
        // Without memory for the smaller bitmap the larger one is returned. Callers therefore
        // compute the reduction from the width they get back, not from the share they asked for.
        return surface;
    }
    cairo_t* cr = cairo_create(smaller);
    // Each axis uses its own rounded size, so the picture fills the new bitmap exactly: for 5x3 to
    // 3x2 the factors are 3/5 and 2/3.
    cairo_scale(cr, double(toW) / w, double(toH) / h);
    cairo_set_source_surface(cr, surface.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return adopt(smaller);
}

// A JPEG reduced while decoding to what the target needs, within the pixel bound; `reduction`
// says by how much.
std::shared_ptr<cairo_surface_t> decodeJpeg(std::span<const unsigned char> bytes, double wanted, Image::Damaged damaged,
                                            double& reduction)
{
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return nullptr;
    std::shared_ptr<cairo_surface_t> result;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    std::optional<tjscalingfactor> factor;
    // The sides are checked again here, on the size the JPEG library itself reads from the header.
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) == 0
        && width > 0 && height > 0 && width <= Image::kMaxPixelSide && height <= Image::kMaxPixelSide)
        factor = jpegReduction(width, height, wanted);
    if (factor) {
        const tjscalingfactor chosen = *factor;
        const int w = TJSCALED(width, chosen), h = TJSCALED(height, chosen);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        if (usable(surface)) {
            // Cairo requires a flush before its pixels are written directly and mark_dirty
            // afterwards, or it may go on using stale contents.
            cairo_surface_flush(surface);
            // BGRA byte order is cairo's ARGB32 on a little-endian machine. The decoder sets alpha
            // to opaque, so the pixels need no premultiplying. LIMITSCANS makes the library give
            // up on a progressive file with too many scans.
            const int rc = tjDecompress2(handle, data, size, cairo_image_surface_get_data(surface), w,
                cairo_image_surface_get_stride(surface), h, TJPF_BGRA, TJFLAG_LIMITSCANS);
            // A warning (a truncated tail, say) still leaves a usable picture, as on the phone.
            const bool warned = rc != 0 && tjGetErrorCode(handle) == TJERR_WARNING;
            if (rc == 0 || (warned && (damaged == Image::Damaged::Shown || jpegWarningKeepsPixels(handle)))) {
                cairo_surface_mark_dirty(surface);
                result = adopt(surface);
                // The result owns the surface now; clearing the pointer keeps the cleanup below
                // from releasing it a second time.
                surface = nullptr;
                reduction = double(chosen.num) / chosen.denom;
            }
        }
        if (surface)
            cairo_surface_destroy(surface);
    }
    tjDestroy(handle);
    // For a wanted share of 0.05 the smallest factor, 1/8 = 0.125, is more than 0.1, so the
    // picture is shrunk again by 0.05 / 0.125 = 0.4. For 0.1 the limit is 0.2 and the 1/8 result
    // is kept.
    if (result && reduction > 2 * wanted) {
        result = shrunkTo(std::move(result), wanted / reduction);
        reduction = double(cairo_image_surface_get_width(result.get())) / width;
    }
    return result;
}

bool withinBounds(const ImageHeader& header)
{
    if (header.width > Image::kMaxPixelSide || header.height > Image::kMaxPixelSide || header.scans > Image::kMaxScans)
        return false;
    // Only a baseline JPEG can be reduced while decoding.
    const bool reducible = header.kind == ImageHeader::Kind::Jpeg && !header.progressive;
    // A 5000x4000 picture has 20 million pixels, over the bound: as a PNG it is refused, as a
    // baseline JPEG it passes and jpegReduction picks a factor that fits.
    return reducible || header.pixels() <= Image::kMaxPixels;
}

double scaleFromName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const auto dot = name.find_last_of('.');
    const std::string stem = name.substr(0, dot);
    if (stem.ends_with("@2x"))
        return 2;
    if (stem.ends_with("@3x"))
        return 3;
    return 1;
}

}

// m_surface is declared before the two sizes and so is set before they are read from it. A scale
// that is not finite and positive becomes 1, so size() never divides by zero.
Image::Image(std::shared_ptr<cairo_surface_t> surface, double scale, EdgeInsets caps)
    : m_surface(std::move(surface))
    , m_pixelWidth(cairo_image_surface_get_width(m_surface.get()))
    , m_pixelHeight(cairo_image_surface_get_height(m_surface.get()))
    , m_scale(std::isfinite(scale) && scale > 0 ? scale : 1)
    , m_caps(caps)
{
}

std::shared_ptr<const Image> Image::decode(std::span<const unsigned char> bytes, double scale, const DecodeTarget& target,
                                           Damaged damaged)
{
    const auto header = ImageHeader::read(bytes);
    // Refusals that the header can settle come before any pixel memory is allocated. With
    // Damaged::Refused, a file already found cut short stops here too.
    if (!header || !withinBounds(*header) || (damaged == Damaged::Refused && header->cutShort))
        return nullptr;
    const double wanted = target.reductionFor(header->width, header->height);
    double reduction = 1;
    auto surface = header->kind == ImageHeader::Kind::Png ? decodePng(bytes, wanted, header->width, reduction)
                                                          : decodeJpeg(bytes, wanted, damaged, reduction);
    if (!surface)
        return nullptr;
    // The scale is put right before the multiplication. Otherwise a NaN would survive into the
    // product, and the constructor would turn it into 1, losing the reduction.
    scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    // A picture 4000 pixels wide at scale 2 measures 2000 points; reduced to a quarter it has 1000
    // pixels at scale 0.5, still 2000 points.
    return std::make_shared<const Image>(std::move(surface), scale * reduction, EdgeInsets{});
}

std::shared_ptr<const Image> Image::fromFile(const std::string& path)
{
    const auto text = files::read(path);
    if (!text)
        return nullptr;
    const std::vector<unsigned char> bytes(text->begin(), text->end());
    return decode(bytes, scaleFromName(path));
}

std::shared_ptr<const Image> Image::solid(Color color, Size size, double scale)
{
    scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    auto pixels = [scale](double points) {
        const double n = std::ceil(points * scale);
        // Clamped while still a double, because converting an out-of-range double to int is
        // undefined. 1.5 points at scale 2 give 3 pixels, 0 gives 1, and NaN or infinity gives 1.
        return std::isfinite(n) ? static_cast<int>(std::clamp(n, 1.0, double(Image::kMaxPixelSide))) : 1;
    };
    const int w = pixels(size.width), h = pixels(size.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return std::make_shared<const Image>(adopt(surface), scale, EdgeInsets{});
}

std::shared_ptr<const Image> Image::fromSurface(cairo_surface_t* surface, double scale)
{
    if (!usable(surface) || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    // asArgb32 consumes a reference, so one is added for it and the caller's stays its own. An
    // ARGB32 surface is shared, not copied, so drawing on it later would show in the image; other
    // formats are copied.
    return std::make_shared<const Image>(asArgb32(cairo_surface_reference(surface)), scale, EdgeInsets{});
}

std::shared_ptr<const Image> Image::stretchable(double leftCapWidth, double topCapHeight) const
{
    const Size s = size();
    const double left = std::clamp(leftCapWidth, 0.0, s.width);
    const double top = std::clamp(topCapHeight, 0.0, s.height);
    // For an image 21 points wide, a left cap of 10 leaves 21 - 10 - 1 = 10 for the right. A left
    // cap of the full 21 would leave -1, which becomes 0.
    const double right = left > 0 ? std::max(0.0, s.width - left - 1) : 0;
    const double bottom = top > 0 ? std::max(0.0, s.height - top - 1) : 0;
    return resizable({top, left, bottom, right});
}

std::shared_ptr<const Image> Image::resizable(EdgeInsets caps) const
{
    // Shares the bitmap; the new caps replace earlier ones.
    return std::make_shared<const Image>(m_surface, m_scale, caps);
}

std::shared_ptr<const Image> Image::withScale(double scale) const
{
    // The caps stay the same in points, so they cover a different number of pixels: 10 points are
    // 10 pixels at scale 1 and 20 at scale 2.
    return std::make_shared<const Image>(m_surface, scale, m_caps);
}

std::shared_ptr<const Image> Image::reduced(std::shared_ptr<const Image> image, const DecodeTarget& target)
{
    if (!image)
        return nullptr;
    const double share = target.reductionFor(image->m_pixelWidth, image->m_pixelHeight);
    if (share >= 1)
        return image;
    auto surface = shrunkTo(image->m_surface, share);
    // Comes out as 1 when shrunkTo had to return the original bitmap, so the scale stays right in
    // that case too.
    const double kept = double(cairo_image_surface_get_width(surface.get())) / image->m_pixelWidth;
    return std::make_shared<const Image>(std::move(surface), image->m_scale * kept, image->m_caps);
}

std::vector<unsigned char> Image::jpegData(double quality) const
{
    tjhandle handle = tjInitCompress();
    if (!handle)
        return {};
    cairo_surface_flush(m_surface.get());
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Quality runs from 0 to 1: 0.8 becomes 80, 0 becomes 1 and 1.5 becomes 100.
    const int q = std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
    std::vector<unsigned char> result;
    // Premultiplied pixels with the alpha byte ignored are the colour over black.
    if (tjCompress2(handle, cairo_image_surface_get_data(m_surface.get()), m_pixelWidth,
            cairo_image_surface_get_stride(m_surface.get()), m_pixelHeight, TJPF_BGRX, &out, &outSize, TJSAMP_420, q, 0)
        == 0)
        result.assign(out, out + outSize);
    // The library allocated this buffer, since out was passed as null, so its own function frees
    // it. The bytes were copied into result before that.
    tjFree(out);
    tjDestroy(handle);
    return result;
}

std::vector<unsigned char> Image::pngData() const
{
    std::vector<unsigned char> out;
    // An error halfway through would leave part of a file in out, so an empty vector is returned
    // instead.
    if (cairo_surface_write_to_png_stream(m_surface.get(), appendBytes, &out) != CAIRO_STATUS_SUCCESS)
        return {};
    return out;
}

bool Image::writePng(const std::string& path) const
{
    return cairo_surface_write_to_png(m_surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

Color Image::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_pixelWidth || y >= m_pixelHeight)
        return Color::clear();
    cairo_surface_flush(m_surface.get());
    const unsigned char* row = cairo_image_surface_get_data(m_surface.get()) + y * cairo_image_surface_get_stride(m_surface.get());
    uint32_t argb;
    // Cairo stores a pixel as one native 32-bit word, so reading it whole keeps alpha in the top
    // byte on either byte order. Rows are stepped by the stride, which may exceed 4 bytes per
    // pixel.
    std::memcpy(&argb, row + x * 4, 4);
    const double a = ((argb >> 24) & 0xFF) / 255.0;
    if (a == 0)
        return Color::clear();
    // Undoes the premultiplication: a stored red of 64 under alpha 128 is (64 / 255) / (128 / 255)
    // = 0.5. The minimum caps a channel stored higher than its alpha, and the return above has
    // ruled out dividing by zero.
    auto unpremultiply = [a](uint32_t v) { return std::min(1.0, (v & 0xFF) / 255.0 / a); };
    return {unpremultiply(argb >> 16), unpremultiply(argb >> 8), unpremultiply(argb), a};
}

}

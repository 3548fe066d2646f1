/*
 * Loads PNG and JPEG files at a reduced size, choosing the decoder by the file's first bytes and
 * not by its name. covering and within wrap their request in a Target and go through decode, which
 * picks decodePng or decodeJpeg. Each of these first uses the reduction its decoder offers, and
 * shrunkWithin resamples when a size limit is still exceeded. forTarget takes another path: it
 * hands the whole file's bytes to Image::decode with a DecodeTarget. Where EXIF orientation is
 * applied, the requested sides are swapped before decoding and the picture is turned afterwards.
 */
#include "platform/graphics/ScaledImageFile.h"

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/ImageHeader.h"
#include "platform/graphics/JpegWarning.h"
#include "platform/graphics/ReducedPng.h"
#include "platform/graphics/UprightImage.h"

#include <cairo.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace scaled_file {

// What the caller needs: at least width x height (cover), or at most width on the longer side.
struct Target {
    // When false, `width` holds the limit for the longer side; within sets `height` to the same
    // value, so swapping the two for a turned photo changes nothing.
    bool cover = true;
    int width = 0;
    int height = 0;
};

std::shared_ptr<cairo_surface_t> adopt(cairo_surface_t* surface)
{
    // Takes over the caller's reference, which is dropped with the last shared_ptr.
    return std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy);
}

std::shared_ptr<cairo_surface_t> newSurface(int width, int height)
{
    if (width <= 0 || height <= 0 || width > Image::kMaxPixelSide || height > Image::kMaxPixelSide)
        return nullptr;
    auto surface = adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return surface;
}

std::shared_ptr<const Image> imageOf(std::shared_ptr<cairo_surface_t> surface)
{
    if (!surface)
        return nullptr;
    // The decoders and cairo's drawing both end here; pixels written directly to memory need this
    // mark before cairo uses them.
    cairo_surface_mark_dirty(surface.get());
    return std::make_shared<const Image>(std::move(surface), 1, EdgeInsets{});
}

// The last step of `within` when the decoder's own reduction could not go far enough.
std::shared_ptr<const Image> shrunkWithin(std::shared_ptr<const Image> image, int maximumSide)
{
    if (!image)
        return nullptr;
    const int longer = std::max(image->pixelWidth(), image->pixelHeight());
    if (longer <= maximumSide)
        return image;
    const double factor = double(maximumSide) / longer;
    // A very long, thin picture would round to 0 on its short side, and newSurface refuses that:
    // 2000 x 3 within 100 becomes 100 x 1.
    const int w = std::max(1, int(std::lround(image->pixelWidth() * factor)));
    const int h = std::max(1, int(std::lround(image->pixelHeight() * factor)));
    auto surface = newSurface(w, h);
    if (!surface)
        return nullptr;
    cairo_t* cr = cairo_create(surface.get());
    // The scale comes from the rounded sizes and not from `factor`, so the picture fills the new
    // surface right to its edges.
    cairo_scale(cr, double(w) / image->pixelWidth(), double(h) / image->pixelHeight());
    cairo_set_source_surface(cr, image->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Replaces the destination pixels, alpha included, instead of blending over them.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return imageOf(std::move(surface));
}

// ---- JPEG: the decoder scales by eighths while decoding.

tjscalingfactor jpegFactor(const Target& target, int width, int height, bool& farEnough)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor chosen{1, 1};
    farEnough = true;
    if (target.cover) {
        // Capped at the picture's own size, so the starting factor 1/1 always covers and a small
        // picture is never enlarged.
        const int wantedW = std::min(target.width, width), wantedH = std::min(target.height, height);
        for (int i = 0; i < count; ++i) {
            const tjscalingfactor f = factors[i];
            if (f.num > f.denom)
                continue;
            // Keeps the smallest factor that still covers both sides: 4000 x 3000 for 600 x 600
            // takes 1/4 (1000 x 750), as 1/8 gives only 500 x 375.
            if (TJSCALED(width, f) >= wantedW && TJSCALED(height, f) >= wantedH
                && double(f.num) / f.denom < double(chosen.num) / chosen.denom)
                chosen = f;
        }
        return chosen;
    }
    // `best` is the largest factor that fits the limit, and 0/1 means none was found; `smallest`
    // is the fallback. 4000 x 3000 within 1600 takes 3/8 (1500 x 1125).
    tjscalingfactor best{0, 1}, smallest{1, 1};
    for (int i = 0; i < count; ++i) {
        const tjscalingfactor f = factors[i];
        if (f.num > f.denom)
            continue;
        const double value = double(f.num) / f.denom;
        if (value < double(smallest.num) / smallest.denom)
            smallest = f;
        if (std::max(TJSCALED(width, f), TJSCALED(height, f)) <= target.width && value > double(best.num) / best.denom)
            best = f;
    }
    if (best.num > 0)
        return best;
    // Even the strongest reduction is too large, so the caller must shrink the rest: 4000 x 3000
    // within 400 decodes at 1/8 to 500 x 375, then shrunkWithin makes it 400 x 300.
    farEnough = false;
    return smallest;
}

std::shared_ptr<const Image> decodeJpeg(const fs::path& file, Target target)
{
    const std::optional<std::string> bytes = files::read(file);
    if (!bytes)
        return nullptr;
    // The bounds a decoded picture keeps: a header of a few bytes must not make us decode for
    // seconds (more pixels a side) or allocate gigabytes (a progressive JPEG holds them all).
    const auto header = ImageHeader::read(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
    // A photo cut short is refused before any decoding: a parent's own photo that does not decode
    // whole is unreadable, not half grey.
    if (!header || header->width > Image::kMaxPixelSide || header->height > Image::kMaxPixelSide
        || (header->progressive && header->pixels() > Image::kMaxPixels) || header->scans > Image::kMaxScans
        || header->cutShort)
        return nullptr;
    // Upright before reduced: a box to cover is measured against the picture as it stands.
    const int orientation = ExifOrientation::read(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()));
    // The request describes the upright picture, while the decoder works on the stored one, whose
    // sides are exchanged for a quarter turn.
    if (ExifOrientation::swapsSides(orientation))
        std::swap(target.width, target.height);
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return nullptr;
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes->data()));
    const auto size = static_cast<unsigned long>(bytes->size());
    std::shared_ptr<const Image> result;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    bool farEnough = true;
    if (tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) == 0 && width > 0 && height > 0) {
        const tjscalingfactor factor = jpegFactor(target, width, height, farEnough);
        // The same rounding up as in jpegFactor, so the surface has exactly the size the decoder
        // writes.
        const int w = TJSCALED(width, factor), h = TJSCALED(height, factor);
        if (auto surface = newSurface(w, h)) {
            cairo_surface_flush(surface.get());
            // BGRA bytes are ARGB32 on a little-endian machine. The decoder sets alpha to 255, so
            // nothing needs premultiplying. The surface's stride is passed because its rows may be
            // padded.
            const int rc = tjDecompress2(handle, data, size, cairo_image_surface_get_data(surface.get()), w,
                cairo_image_surface_get_stride(surface.get()), h, TJPF_BGRA, TJFLAG_LIMITSCANS);
            // A warning means pixels were written although the data had a flaw; such a picture
            // counts only if jpegWarningKeepsPixels accepts it. The handle holds the error state,
            // so this must come before tjDestroy.
            if (rc == 0 || (tjGetErrorCode(handle) == TJERR_WARNING && jpegWarningKeepsPixels(handle)))
                result = imageOf(std::move(surface));
        }
    }
    tjDestroy(handle);
    // Shrinking comes before turning, so fewer pixels are turned; the limit is on the longer side,
    // which a turn does not change.
    return UprightImage::from(farEnough ? result : shrunkWithin(result, target.width), orientation);
}

// ---- PNG: reduced while reading, by whole blocks of pixels.

int pngStep(const Target& target, int width, int height)
{
    // Rounds down, and the tighter side decides, so both sides stay covered: 1000 x 700 for 300 x
    // 200 gives step 3 and a picture of 334 x 234. A picture smaller than the request gets step 1.
    if (target.cover)
        return std::max(1, std::min(width / std::max(1, target.width), height / std::max(1, target.height)));
    const int longer = std::max(width, height);
    // Rounds up so the result stays within the limit: 1000 within 300 gives step 4 and a longer
    // side of 250. With whole blocks the result can be well under the limit.
    return std::max(1, (longer + target.width - 1) / target.width);
}

std::shared_ptr<const Image> decodePng(const fs::path& file, const Target& target)
{
    const std::optional<std::string> bytes = files::read(file);
    if (!bytes)
        return nullptr;
    // The size is known only once the header has been read, so the step is worked out in a
    // callback; `target` outlives the call.
    auto surface = ReducedPng::decode(std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()),
        [&target](int width, int height) { return pngStep(target, width, height); });
    if (!surface)
        return nullptr;
    auto image = std::make_shared<const Image>(std::move(surface), 1, EdgeInsets{});
    // A covering picture may be larger than asked for and is left so; the caller cuts from it.
    return target.cover ? image : shrunkWithin(image, target.width);
}

enum class Kind { None, Png, Jpeg };

Kind kindOfHead(std::span<const unsigned char> head)
{
    // The size is tested first, so a head of fewer bytes is never read past its end.
    if (head.size() >= 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N' && head[3] == 'G')
        return Kind::Png;
    if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return Kind::Jpeg;
    return Kind::None;
}

Kind kindOf(const fs::path& file)
{
    std::array<unsigned char, 4> head{};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    // A file that cannot be opened counts as no image, just like one of another format.
    if (!in)
        return Kind::None;
    const std::size_t got = std::fread(head.data(), 1, head.size(), in);
    std::fclose(in);
    // Only the bytes really read are passed on, so a file shorter than four bytes is not judged by
    // the array's zero filling.
    return kindOfHead({head.data(), got});
}

std::shared_ptr<const Image> decode(const fs::path& file, const Target& target)
{
    // Must come before the decoders: pngStep divides by the width when there is a limit to keep.
    if (target.width <= 0 || target.height <= 0)
        return nullptr;
    switch (kindOf(file)) {
    case Kind::Png:
        return decodePng(file, target);
    case Kind::Jpeg:
        return decodeJpeg(file, target);
    case Kind::None:
        break;
    }
    return nullptr;
}

}

std::shared_ptr<const Image> ScaledImageFile::covering(const fs::path& file, int pixelWidth, int pixelHeight)
{
    return scaled_file::decode(file, {true, pixelWidth, pixelHeight});
}

std::shared_ptr<const Image> ScaledImageFile::within(const fs::path& file, int maximumSide)
{
    return scaled_file::decode(file, {false, maximumSide, maximumSide});
}

std::shared_ptr<const Image> ScaledImageFile::forTarget(const fs::path& file, const DecodeTarget& target)
{
    // Reads four bytes at most, so a large file of another kind is turned away before it is loaded
    // whole.
    if (scaled_file::kindOf(file) == scaled_file::Kind::None)
        return nullptr;
    const std::optional<std::string> bytes = files::read(file);
    if (!bytes)
        return nullptr;
    const std::span data(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
    const int orientation = ExifOrientation::read(data);
    // A copy with its sides in the stored picture's order, since Image::decode sees the pixels
    // before they are turned.
    DecodeTarget stored = target;
    if (ExifOrientation::swapsSides(orientation))
        std::swap(stored.width, stored.height);
    return UprightImage::from(Image::decode(data, 1, stored, Image::Damaged::Refused), orientation);
}

bool ScaledImageFile::looksLikeImage(const fs::path& file)
{
    return scaled_file::kindOf(file) != scaled_file::Kind::None;
}

bool ScaledImageFile::startsLikeImage(std::span<const unsigned char> head)
{
    return scaled_file::kindOfHead(head) != scaled_file::Kind::None;
}

}

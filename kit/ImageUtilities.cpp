/*
 * Redraws, filters and measures images, and stores them as PNG files under the caches directory.
 * Pixel work follows one path: pixelsOf copies a Cairo surface into a packed array, a filter works
 * on it, and imageOf turns the result into a new image, so the source stays unchanged. Both blurs
 * run on convolve, which needs an odd number of weights and two separate buffers. The remote size
 * lookup tries the cache, then a small byte range, then the whole download, and blocks its caller
 * while fetching.
 */
#include "kit/ImageUtilities.h"

#include "platform/crypto/Md5.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageContext.h"
#include "kit/ImageNamed.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

namespace vq {

namespace {

// Rows are packed without padding, so once filled, pixel (x, y) is data[y * width + x].
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> data;  // ARGB32, premultiplied, as Cairo keeps it
};

Pixels pixelsOf(const platform::Image& image)
{
    Pixels pixels;
    pixels.width = image.pixelWidth();
    pixels.height = image.pixelHeight();
    pixels.data.resize(static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height));
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const unsigned char* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one at a time because the surface's stride may be larger than width * 4.
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(&pixels.data[static_cast<std::size_t>(y) * pixels.width], base + static_cast<std::ptrdiff_t>(y) * stride,
                    static_cast<std::size_t>(pixels.width) * 4);
    return pixels;
}

ImagePtr imageOf(const Pixels& pixels, double scale)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width, pixels.height);
    cairo_surface_flush(surface);
    unsigned char* base = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(base + static_cast<std::ptrdiff_t>(y) * stride, &pixels.data[static_cast<std::size_t>(y) * pixels.width],
                    static_cast<std::size_t>(pixels.width) * 4);
    // Cairo must be told that the memory was written directly, or it may go on using stale
    // contents.
    cairo_surface_mark_dirty(surface);
    auto image = platform::Image::fromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

std::uint8_t channel(std::uint32_t pixel, int shift)
{
    return static_cast<std::uint8_t>((pixel >> shift) & 0xFF);
}

// One pass of a separable kernel along x (dx = 1) or y, edges extended.
void convolve(const Pixels& from, Pixels& to, const std::vector<int>& weights, int divisor, bool alongX)
{
    // The weights run from -radius to +radius, so their count must be odd: 21 weights give radius
    // 10, and an even count would read past the end. The target must be another buffer of the same
    // size, as a pixel is still read for its neighbours after its own result is written.
    const int radius = static_cast<int>(weights.size()) / 2;
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            std::array<long, 4> sums{};
            for (int k = -radius; k <= radius; ++k) {
                // Samples beyond an edge repeat the edge pixel: at x = 0 with radius 2, offsets
                // -2, -1 and 0 all read column 0.
                const int sx = alongX ? std::clamp(x + k, 0, from.width - 1) : x;
                const int sy = alongX ? y : std::clamp(y + k, 0, from.height - 1);
                const auto pixel = from.data[static_cast<std::size_t>(sy) * from.width + sx];
                for (int c = 0; c < 4; ++c)
                    sums[c] += static_cast<long>(channel(pixel, c * 8)) * weights[k + radius];
            }
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c)
                out |= static_cast<std::uint32_t>(std::clamp(sums[c] / divisor, 0L, 255L)) << (c * 8);
            to.data[static_cast<std::size_t>(y) * from.width + x] = out;
        }
    }
}

// A name that passes stays a single entry when joined to a directory. A NUL is refused because
// system calls would end the path there.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// Writes to a neighbouring .tmp file first and then renames it, so a reader of the path finds the
// old contents or the new ones, not a half-written file. Empty data is refused before anything on
// disk changes.
bool writeAtomically(const std::filesystem::path& path, const std::vector<unsigned char>& data)
{
    if (data.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const auto temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out)
            return std::filesystem::remove(temporary, error), false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

// The first byte is the most significant: 01 2C gives 1 * 256 + 44 = 300. The caller must make
// sure that at + count lies within the bytes, and count is at most 4 to fit the result.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::int16_t signed16(std::uint32_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// Query and fragment are cut first, so a dot in them is not taken for an extension; a dot before
// the last slash belongs to a host or folder. "a.b/pic.PNG?v=1.2" gives "png", "a.b/pic" an empty
// string.
std::string lowerExtension(const std::string& url)
{
    auto path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    auto extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension;
}

}

ImagePtr imageWithColor(platform::Color color, platform::Size)
{
    return platform::Image::solid(color, {1, 1}, 1);
}

ImagePtr imageWithImageScaledToSize(const ImagePtr& image, platform::Size size)
{
    platform::ImageContext context(size, 1, false);
    if (image)
        context.drawImage(*image, platform::Rect(platform::Point{0, 0}, size));
    return context.image();
}

ImagePtr imageWithImageRatioCompressToSize(const ImagePtr& image, platform::Size box)
{
    if (!image)
        return nullptr;
    const auto size = image->size();
    // Both sides must be strictly smaller: in a 1000 x 1000 box an 800 x 600 image comes back as
    // it is, while 1000 x 600 is redrawn with s = 1 to 1050 x 650.
    if (size.width < box.width && size.height < box.height)
        return image;
    return imageWithImageRatioToSize(image, box);
}

ImagePtr imageWithImageRatioToSize(const ImagePtr& image, platform::Size box)
{
    if (!image)
        return nullptr;
    const auto size = image->size();
    // The tighter side sets the factor: 2000 x 1000 in a 1000 x 1000 box gives s = 0.5, and with
    // 25 added to each dimension the result is 1025 x 525.
    const float s = std::min(static_cast<float>(box.width) / static_cast<float>(size.width),
                             static_cast<float>(box.height) / static_cast<float>(size.height));
    return imageWithImageScaledToSize(image, {size.width * s + 50 * s, size.height * s + 50 * s});
}

ImagePtr resizableImageWithName(const std::string& name, double leftRatio, double topRatio)
{
    const auto image = imageWithName(name);
    const auto size = image->size();
    // With both ratios at 0.5, a 100 x 41 image gets caps of 50 and 20.
    return image->stretchable(std::trunc(size.width * leftRatio), std::trunc(size.height * topRatio));
}

ImagePtr middleStretchableImageWithKey(const std::string& name)
{
    return resizableImageWithName(name, 0.5, 0.5);
}

ImagePtr imageWithData2(std::string_view data, double scale)
{
    const auto bytes = reinterpret_cast<const unsigned char*>(data.data());
    return platform::Image::decode(std::span<const unsigned char>(bytes, data.size()), scale);
}

ImagePtr imageWithImageCutToRect(const ImagePtr& image, const platform::Rect& rect)
{
    if (!image)
        return nullptr;
    // The start rounds down and the end rounds up, so partly covered pixels are kept: x = 10.4
    // with width 5.2 takes columns 10 to 15.
    const int x0 = std::max(0, static_cast<int>(std::floor(rect.x())));
    const int y0 = std::max(0, static_cast<int>(std::floor(rect.y())));
    const int x1 = std::min(image->pixelWidth(), static_cast<int>(std::ceil(rect.x() + rect.width())));
    const int y1 = std::min(image->pixelHeight(), static_cast<int>(std::ceil(rect.y() + rect.height())));
    if (x1 <= x0 || y1 <= y0)
        return nullptr;
    const auto source = pixelsOf(*image);
    Pixels cut{x1 - x0, y1 - y0, {}};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            cut.data.push_back(source.data[static_cast<std::size_t>(y) * source.width + x]);
    return imageOf(cut, 1);
}

ImagePtr imageWithImageRoundRect(const ImagePtr& image, platform::Size size)
{
    const platform::Size whole{std::trunc(size.width), std::trunc(size.height)};
    if (!image || whole.width < 1 || whole.height < 1)
        return nullptr;
    platform::ImageContext context(whole, 1, false);
    context.beginPath();
    context.addRoundedRect(platform::Rect(platform::Point{0, 0}, whole), 5);
    // The clip has to be set before the drawing, as it affects only what is drawn after it.
    context.clip();
    context.drawImage(*image, platform::Rect(platform::Point{0, 0}, whole));
    return context.image();
}

ImagePtr imageWithImagePixelOperation(const ImagePtr& image, const PixelOperation& operation)
{
    // An empty operation is caught here because calling an empty std::function throws.
    if (!operation || !image)
        return image;
    auto pixels = pixelsOf(*image);
    for (auto& pixel : pixels.data) {
        // The values are premultiplied by alpha: white at alpha 128 reaches the operation as 128,
        // not 255.
        std::uint8_t red = channel(pixel, 16), green = channel(pixel, 8), blue = channel(pixel, 0);
        operation(red, green, blue);
        pixel = (pixel & 0xFF000000u) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
    }
    return imageOf(pixels, image->scale());
}

// The product is cut to a whole number, so 201 at 0.5 becomes 100. Factors from 0 to 1 keep each
// result within a byte.
ImagePtr imageWithImageDarkValue(const ImagePtr& image, float darkValue)
{
    const auto dark = [darkValue](std::uint8_t& value) {
        value = static_cast<std::uint8_t>(static_cast<unsigned>(static_cast<float>(value) * darkValue));
    };
    return imageWithImagePixelOperation(image, [dark](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
        dark(r);
        dark(g);
        dark(b);
    });
}

ImagePtr imageWithImageGrayLevelType(const ImagePtr& image, int type)
{
    return imageWithImagePixelOperation(image, [type](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
        switch (type) {
        case 0:
            r /= 2, g /= 2, b /= 2;
            break;
        case 1: {
            // The weights add up to 256, so a pixel with three equal channels keeps its value.
            const auto grey = static_cast<std::uint8_t>((77 * r + 28 * g + 151 * b) / 256);
            r = g = b = grey;
            break;
        }
        case 2:
            g = static_cast<std::uint8_t>(g * 0.7);
            b = static_cast<std::uint8_t>(b * 0.4);
            break;
        case 3:
            r = 255 - r, g = 255 - g, b = 255 - b;
            break;
        default:
            break;
        }
    });
}

// The result is odd so that convolve has a centre weight: level 0.5 gives a = 50 and returns 49,
// level 0.25 gives 25 and returns 23. Level 0.1 itself lies just below 0.1f, so it takes a = 50.
int blurBoxSize(double level)
{
    const int a = (level > 2 || level < static_cast<double>(0.1f)) ? 50 : static_cast<int>(level * 100);
    return a - 1 - (a % 2);
}

ImagePtr blurryImage(const ImagePtr& image, double level)
{
    if (!image)
        return nullptr;
    const int box = blurBoxSize(level);
    platform::Log::write("boxSize:" + std::to_string(box));
    // Equal weights divided by their count make each output pixel the mean of its window. Each
    // pass sums box samples per pixel, so the cost grows with the box.
    const std::vector<int> weights(static_cast<std::size_t>(box), 1);
    auto pixels = pixelsOf(*image);
    auto work = pixels;
    // A box kernel is separable: rows then columns, twice.
    for (int pass = 0; pass < 2; ++pass) {
        convolve(pixels, work, weights, box, true);
        convolve(work, pixels, weights, box, false);
    }
    return imageOf(pixels, image->scale());
}

ImagePtr gaussBlur(const ImagePtr& image)
{
    if (!image)
        return nullptr;
    const auto jpeg = image->jpegData(1.0);
    const auto opaque = platform::Image::decode(jpeg, image->scale());
    if (!opaque)
        return nullptr;
    std::vector<int> weights;
    int divisor = 0;
    for (int i = 0; i <= 20; ++i) {
        // Weights are cut to whole numbers, from 255 at the centre (i = 10) to 2 at both ends. The
        // divisor is the sum of these cut values, so a flat area keeps its exact colour.
        weights.push_back(static_cast<std::int16_t>(255 * std::exp(-0.045 * (i - 10) * (i - 10))));
        divisor += weights.back();
    }
    auto pixels = pixelsOf(*opaque);
    auto work = pixels;
    convolve(pixels, work, weights, divisor, true);
    convolve(work, pixels, weights, divisor, false);
    return imageOf(pixels, opaque->scale());
}

// Both ends of a byte range are included, so full replies are 8, 4 and 210 bytes long;
// imageSizeFromProbeReply tests for these lengths and must change along with them.
std::string probeRange(std::string_view extension)
{
    if (extension == "png")
        return "bytes=16-23";
    if (extension == "gif")
        return "bytes=6-9";
    return "bytes=0-209";
}

platform::Size imageSizeFromProbeReply(std::string_view extension, std::string_view reply)
{
    if (extension == "png") {
        // Another length, such as a reply holding the whole file, gives zero, and
        // downloadImageSizeWithURL then goes on to its full download.
        if (reply.size() != 8)
            return {};
        return {static_cast<double>(bigEndian(reply, 0, 4)), static_cast<double>(bigEndian(reply, 4, 4))};
    }
    if (extension == "gif") {
        if (reply.size() != 4)
            return {};
        // GIF stores the low byte first: 40 01 gives 64 + 256 = 320.
        const auto little = [&](std::size_t at) {
            return signed16(static_cast<unsigned char>(reply[at]) | (static_cast<unsigned char>(reply[at + 1]) << 8));
        };
        return {static_cast<double>(little(0)), static_cast<double>(little(2))};
    }
    // JPEG: a short reply must still hold the bytes the size is read from (up to 97).
    if (reply.size() >= 98 && reply.size() < 210)
        return {static_cast<double>(signed16(bigEndian(reply, 96, 2))), static_cast<double>(signed16(bigEndian(reply, 94, 2)))};
    // 0xDB marks a JPEG quantisation table. A second one at byte 90 pushes the frame header 69
    // bytes on, moving the height from 94 to 163 and the width from 96 to 165; the height is
    // stored first.
    if (reply.size() >= 210 && static_cast<unsigned char>(reply[21]) == 0xDB) {
        if (static_cast<unsigned char>(reply[90]) == 0xDB)
            return {static_cast<double>(signed16(bigEndian(reply, 165, 2))),
                    static_cast<double>(signed16(bigEndian(reply, 163, 2)))};
        return {static_cast<double>(signed16(bigEndian(reply, 96, 2))), static_cast<double>(signed16(bigEndian(reply, 94, 2)))};
    }
    return {};
}

platform::Size downloadImageSizeWithURL(const std::string& url, const SyncFetch& fetch, platform::ui::ImageCache& cache)
{
    if (url.empty() || !fetch)
        return {};
    if (cache.diskImageExists(url)) {
        auto cached = cache.imageFromMemoryCache(url);
        if (!cached)
            cached = cache.imageFromDiskCache(url);
        if (cached)
            return cached->size();
    }
    const auto extension = lowerExtension(url);
    const auto kind = (extension == "png" || extension == "gif") ? extension : std::string("jpg");
    if (const auto reply = fetch(url, probeRange(kind))) {
        const auto size = imageSizeFromProbeReply(kind, *reply);
        if (size.width != 0 || size.height != 0)
            return size;
    }
    if (const auto whole = fetch(url, {})) {
        if (const auto image = imageWithData2(*whole, 1)) {
            // The downloaded bytes are stored with the image, so a later call for the same URL can
            // end at the cache.
            cache.storeImage(image, std::make_shared<const std::string>(*whole), url, true);
            return image->size();
        }
    }
    return {};
}

// saveImage and readImage both get their path here, so a change to the key or the hash leaves
// thumbnails already stored out of reach.
std::filesystem::path videoThumbnailPath(const std::string& name)
{
    std::string_view key = name;
    if (const auto at = key.find(kVideoThumbnailPrefix); at != std::string_view::npos)
        key.remove_prefix(std::min(key.size(), std::strlen(kVideoThumbnailPrefix)));
    return platform::Sandbox::caches() / "videosImage" / (platform::crypto::md5Hex(key) + ".png");
}

bool saveImage(const ImagePtr& image, const std::string& name)
{
    return image && writeAtomically(videoThumbnailPath(name), image->pngData());
}

ImagePtr readImage(const std::string& name)
{
    return platform::Image::fromFile(videoThumbnailPath(name).string());
}

bool saveToFileName(const ImagePtr& image, const std::string& fileName, const std::string& suffix)
{
    // The default has to be set before the check, which refuses an empty extension: "head" with no
    // suffix becomes head.png.
    const auto extension = suffix.empty() ? std::string("png") : suffix;
    if (!image || !isPlainName(fileName) || !isPlainName(extension))
        return false;
    return writeAtomically(platform::Sandbox::caches() / (fileName + "." + extension), image->pngData());
}

}

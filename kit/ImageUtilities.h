#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageCache.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Image helpers of the screens: one-colour backgrounds, the photo down-scaling before upload,
// the fixed-size avatar redraw, stretchable bar backgrounds; and the pixel filters, blurs,
// remote size probes and file helpers kept alongside them.
namespace vq {

using ImagePtr = std::shared_ptr<const platform::Image>;

// One point at scale 1 filled with the colour; the size is not used (callers stretch it).
ImagePtr imageWithColor(platform::Color color, platform::Size size);
// The image drawn into exactly that size at scale 1, aspect not kept.
ImagePtr imageWithImageScaledToSize(const ImagePtr& image, platform::Size size);
// The image itself when smaller than the box on both sides, else imageWithImageRatioToSize.
ImagePtr imageWithImageRatioCompressToSize(const ImagePtr& image, platform::Size box);
// Scaled by s = min(box / size) in single precision to (w·s + 50·s, h·s + 50·s).
ImagePtr imageWithImageRatioToSize(const ImagePtr& image, platform::Size box);
// The named image stretchable with caps trunc(width × left) and trunc(height × top).
ImagePtr resizableImageWithName(const std::string& name, double leftRatio = 0.5, double topRatio = 0.5);
ImagePtr middleStretchableImageWithKey(const std::string& name);
// The decoded data rewrapped at the scale; null when it does not decode.
ImagePtr imageWithData2(std::string_view data, double scale);

// The pixels inside the rectangle (pixel coordinates, cut to the image); null when none.
ImagePtr imageWithImageCutToRect(const ImagePtr& image, const platform::Rect& rect);
// The image drawn into the size (whole pixels) clipped to corners of radius 5.
ImagePtr imageWithImageRoundRect(const ImagePtr& image, platform::Size size);
// Red, green and blue of one pixel, changed in place; alpha stays.
using PixelOperation = std::function<void(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue)>;
// The image itself for an empty operation; null for no image.
ImagePtr imageWithImagePixelOperation(const ImagePtr& image, const PixelOperation& operation);
ImagePtr imageWithImageDarkValue(const ImagePtr& image, float darkValue);
// 0 halves, 1 grey, 2 sepia-like, 3 inverts; above 3 unchanged.
ImagePtr imageWithImageGrayLevelType(const ImagePtr& image, int type);

// The odd box size of the blur level: a = 50 outside 0.1..2 (single precision), else trunc(level × 100).
int blurBoxSize(double level);
ImagePtr blurryImage(const ImagePtr& image, double level);
// 21-tap Gaussian, after a JPEG round trip that drops transparency.
ImagePtr gaussBlur(const ImagePtr& image);

// Size of an image from the first bytes a probe read: "png" wants bytes 16-23, "gif" 6-9,
// anything else the first 210 of a JPEG. Zero when the reply is not what the probe expects.
platform::Size imageSizeFromProbeReply(std::string_view extension, std::string_view reply);
// The "Range" header value of the probe for the extension.
std::string probeRange(std::string_view extension);
// Reads a URL synchronously with the given extra header; absent on any failure.
using SyncFetch = std::function<std::optional<std::string>(const std::string& url, const std::string& range)>;
// The size of a remote image: the cached copy when the cache has it on disk, else the probe for
// its extension, else the whole image (then kept in the cache). Zero on failure.
platform::Size downloadImageSizeWithURL(const std::string& url, const SyncFetch& fetch, platform::ui::ImageCache& cache);

// The media host address that thumbnail names start with; stripped before the name is hashed.
inline constexpr const char* kVideoThumbnailPrefix = "http://media.vaxiqo.cn/";
// Video thumbnails, "<caches>/videosImage/<md5 of the name>.png". Names come from remote
// addresses: they are hashed, never used as paths.
std::filesystem::path videoThumbnailPath(const std::string& name);
bool saveImage(const ImagePtr& image, const std::string& name);
ImagePtr readImage(const std::string& name);
// PNG data (whatever the suffix) to "<caches>/<file name>.<suffix or png>". A file name or suffix
// that is not a plain name (a "/", "..", a NUL) is refused.
bool saveToFileName(const ImagePtr& image, const std::string& fileName, const std::string& suffix);

}

// Pictures as the feed and the image cache decode them: any bytes as a downloaded PNG or JPEG,
// decoded to a view's pixels at the window's scale (covering the view and fitting inside it), then
// reduced once more as the publish page's thumbnails are; and as an album photo at view size, its
// EXIF orientation read and applied. The last two bytes pick the view's points, so the scaled JPEG
// decode, the PNG row reduction and the final shrink run at many sizes.
#include "platform/graphics/DecodeTarget.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/UprightImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

namespace {

void checkWithin(const std::shared_ptr<const platform::Image>& image)
{
    if (!image)
        return;
    if (image->pixelWidth() <= 0 || image->pixelHeight() <= 0
        || static_cast<long long>(image->pixelWidth()) * image->pixelHeight() > platform::Image::kMaxPixels)
        std::abort();
    image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    const double width = 1 + (size > 1 ? data[size - 2] : 90);
    const double height = 1 + (size > 0 ? data[size - 1] : 90);
    using Fit = platform::DecodeTarget::Fit;
    for (const Fit fit : {Fit::Cover, Fit::Within}) {
        const auto target = platform::DecodeTarget::forView({width, height}, 2, fit);
        const auto image = platform::Image::decode(bytes, 1, target);
        checkWithin(image);
        checkWithin(platform::Image::reduced(image, platform::DecodeTarget::forView({width / 3, height / 3}, 1, fit)));
    }
    const int orientation = platform::ExifOrientation::read(bytes);
    auto stored = platform::DecodeTarget::forView({width, height}, 2, Fit::Cover);
    if (platform::ExifOrientation::swapsSides(orientation))
        std::swap(stored.width, stored.height);
    checkWithin(platform::UprightImage::from(platform::Image::decode(bytes, 1, stored), orientation));
    return 0;
}

// The code scanner: any bytes as a camera picture (grey pixels, the first byte giving the width)
// and the region the screen scans in (the next four bytes), read for every kind of code it knows.
#include "platform/devices/CodeDecoder.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kHeaderBytes = 5;

// 0..255 as -0.25..1.25: the region may start outside the picture and reach past it.
double regionEdge(std::uint8_t byte) { return byte / 170.0 - 0.25; }

std::shared_ptr<const platform::Image> greyPicture(const std::uint8_t* pixels, std::size_t count, int width)
{
    const int height = static_cast<int>(count / static_cast<std::size_t>(width));
    if (height == 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t grey = pixels[static_cast<std::size_t>(y) * width + x];
            row[x] = 0xff000000u | grey << 16 | grey << 8 | grey;
        }
    }
    cairo_surface_mark_dirty(surface);
    auto image = platform::Image::fromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    const int width = 1 + data[0];
    const auto picture = greyPicture(data + kHeaderBytes, size - kHeaderBytes, width);
    if (!picture)
        return 0;
    const platform::Rect region{regionEdge(data[1]), regionEdge(data[2]), data[3] / 170.0, data[4] / 170.0};
    platform::decodeCodes(*picture, region,
        {platform::MetadataObjectType::QRCode, platform::MetadataObjectType::EAN13, platform::MetadataObjectType::EAN8,
         platform::MetadataObjectType::Code128, platform::MetadataObjectType::Code39});
    return 0;
}

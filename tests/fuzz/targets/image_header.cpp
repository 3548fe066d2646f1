// Image decoding: any bytes as PNG or JPEG. What decodes is re-encoded once, as the cache does.
#include "platform/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto image = platform::Image::decode(std::span<const unsigned char>(data, size));
    if (image)
        image->pngData();
    return 0;
}

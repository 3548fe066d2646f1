// The image cache's files read back from disk: any bytes as a cached picture's file (one the
// machine cut short when it stopped, or one changed behind the client's back), read by the cache
// at the size the first byte picks, as the feed and the viewer ask for it. A file that does not
// decode whole is refused and removed; one that does is the picture handed back.
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/DecodeTarget.h"
#include "platform/ui/ImageCache.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static platform::ui::ImageCache* const cache = [] {
        const auto folder = vqfuzz::useScratchSandbox() / "image-cache";
        return new platform::ui::ImageCache("fuzz", folder);
    }();
    const std::string key = "http://127.0.0.1/picture.jpg";
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!cache->storeImageDataToDisk(bytes, key))
        std::abort();
    cache->clearMemory();
    platform::DecodeTarget target;
    switch (data[0] % 3) {
    case 1:
        target = platform::DecodeTarget::forView({80, 80}, 2, platform::DecodeTarget::Fit::Cover);
        break;
    case 2:
        target = platform::DecodeTarget::forView({375, 667}, 3, platform::DecodeTarget::Fit::Within);
        break;
    default:
        break;
    }
    const auto image = cache->imageFromDiskCache(key, target);
    if (image && (image->pixelWidth() <= 0 || image->pixelHeight() <= 0))
        std::abort();
    if (!image && cache->imageFromDiskCache(key, target))
        std::abort();  // a refused file is gone
    return 0;
}

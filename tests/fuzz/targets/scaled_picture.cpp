// The album's pictures read at the size they are shown: any bytes as a picture file, cut to a
// thumbnail and fitted within a side. The last byte picks the sizes asked for, so scaled JPEG
// decoding and the PNG row reduction run at many factors.
#include "platform/graphics/ScaledImageFile.h"
#include "tests/fuzz/FuzzSandbox.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A plain write: the album reads files a camera or a copy left there.
    const auto file = vqfuzz::useScratchSandbox() / "picture";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const int side = 1 + (size ? data[size - 1] : 0);
    platform::ScaledImageFile::looksLikeImage(file);
    const auto thumbnail = platform::ScaledImageFile::covering(file, side, side / 2 + 1);
    if (thumbnail && (thumbnail->pixelWidth() <= 0 || thumbnail->pixelHeight() <= 0))
        std::abort();
    const auto fitted = platform::ScaledImageFile::within(file, side);
    if (fitted && (fitted->pixelWidth() <= 0 || fitted->pixelHeight() <= 0 || fitted->pixelWidth() > side || fitted->pixelHeight() > side))
        std::abort();
    if (fitted)
        fitted->pixel(fitted->pixelWidth() - 1, fitted->pixelHeight() - 1);
    return 0;
}

// The picture size read from the first bytes of a download (a ranged request's reply): any bytes
// as the reply for each kind of picture the probe asks about.
#include "kit/ImageUtilities.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    for (const char* kind : {"png", "gif", "jpg"})
        vq::imageSizeFromProbeReply(kind, reply);
    return 0;
}

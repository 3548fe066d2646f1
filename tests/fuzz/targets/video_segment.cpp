// A live stream's segment: any bytes as MPEG-TS through the demuxer, the decoder and the picture
// conversion, as the camera player reads them.
#include "platform/devices/VideoStreamDecoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Pictures decoded per input: enough to reach past a damaged packet or two.
    constexpr int kMostFrames = 32;
    platform::VideoStreamDecoder decoder(5.0);
    if (!decoder.openTransportStream(std::span<const unsigned char>(data, size)))
        return 0;
    for (int i = 0; i < kMostFrames; ++i) {
        const auto frame = decoder.nextFrame();
        if (!frame)
            break;
        frame->image->pixel(0, 0);
    }
    return 0;
}

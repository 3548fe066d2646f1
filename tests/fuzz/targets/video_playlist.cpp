// The camera player's stream: any bytes as a playlist and what it leads to, served on loopback and
// opened by address through the demuxers, the decoder and the picture conversion, as the player
// opens a camera's address. The input's parts are cut at each "\n~~\n": the first answers the
// address the player opens, the n-th answers the n-th other address the stream asks for (variant
// playlists, segments, keys).
#include "platform/devices/VideoStreamDecoder.h"
#include "tests/fuzz/LoopbackReplies.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Pictures decoded per input: enough to reach past a damaged packet or two.
constexpr int kMostFrames = 8;
// A run ends as a parent closing the player would, once the stream has asked for this many
// addresses: a live playlist is asked for again and again.
constexpr std::size_t kMostRequests = 24;
// Bounds a live playlist's wait for its next version (the demuxer waits its target duration).
constexpr double kNetworkTimeoutSeconds = 0.25;

std::vector<std::string> partsOf(std::string_view bytes)
{
    constexpr std::string_view kCut = "\n~~\n";
    std::vector<std::string> parts;
    for (;;) {
        const auto cut = bytes.find(kCut);
        parts.emplace_back(bytes.substr(0, cut));
        if (cut == std::string_view::npos)
            return parts;
        bytes.remove_prefix(cut + kCut.size());
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& server = vqfuzz::LoopbackReplies::shared();
    server.setReplies(partsOf(std::string_view(reinterpret_cast<const char*>(data), size)));
    platform::VideoStreamDecoder decoder(kNetworkTimeoutSeconds, [&server] { return server.requests() > kMostRequests; });
    decoder.setMaximumPictureSize(160, 120);
    if (!decoder.openURL(server.address() + "/camera/live.m3u8"))
        return 0;
    for (int i = 0; i < kMostFrames; ++i) {
        const auto frame = decoder.nextFrame();
        if (!frame)
            break;
        frame->image->pixel(0, 0);
    }
    return 0;
}

/*
 * Forwards each decoding call to an engine made by a separately loaded module. The constructor
 * looks the module up and keeps the engine; when there is no module the pointer stays null, and
 * every forwarding method turns that into a failed or empty result, so callers need no check of
 * their own.
 */
#include "platform/devices/VideoStreamDecoder.h"

#include "platform/foundation/LoadableModule.h"

namespace platform {

namespace {

constexpr const char* kVideoModule = "libvaxiqo-video.so";

const VideoDecoderModule* videoModule()
{
    // The cast is unchecked: the symbol must have the layout of VideoDecoderModule in the header,
    // so module and client have to agree on it.
    return static_cast<const VideoDecoderModule*>(loadModuleEntry(kVideoModule, "vq_video_module"));
}

}

VideoStreamDecoder::VideoStreamDecoder(double networkTimeoutSeconds, StopPredicate shouldStop)
{
    if (const auto* module = videoModule())
        m_engine = module->make(networkTimeoutSeconds, std::move(shouldStop));
}

VideoStreamDecoder::~VideoStreamDecoder() = default;

bool VideoStreamDecoder::openURL(const std::string& url) { return m_engine && m_engine->openURL(url); }

bool VideoStreamDecoder::openDevice(const std::string& format, const std::string& device)
{
    return m_engine && m_engine->openDevice(format, device);
}

bool VideoStreamDecoder::openTransportStream(std::span<const unsigned char> bytes)
{
    return m_engine && m_engine->openTransportStream(bytes);
}

std::optional<VideoStreamDecoder::Frame> VideoStreamDecoder::nextFrame()
{
    // Without an engine the first call already gives nothing, which ends a caller's read loop.
    return m_engine ? m_engine->nextFrame() : std::nullopt;
}

void VideoStreamDecoder::setMaximumPictureSize(int width, int height)
{
    if (m_engine)
        m_engine->setMaximumPictureSize(width, height);
}

VideoStreamDecoder::Failure VideoStreamDecoder::failure() const { return m_engine ? m_engine->failure() : Failure::Decoder; }

std::string VideoStreamDecoder::failureText(Failure failure)
{
    switch (failure) {
    // Stopping is the caller's own wish, so like success it has no words to show.
    case Failure::None:
    case Failure::Stopped:
        return {};
    case Failure::Unreachable:
        return "无法连接到视频服务器";
    case Failure::HttpError:
        return "视频服务器拒绝了请求";
    case Failure::NotMedia:
        return "不是可以播放的视频";
    case Failure::NoVideo:
        return "视频流中没有画面";
    case Failure::Decoder:
        return "视频无法解码";
    case Failure::TimedOut:
        return "连接视频服务器超时";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

}

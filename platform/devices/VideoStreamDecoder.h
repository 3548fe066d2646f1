#pragma once

#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform {

// One road from a stream to pictures: libavformat demuxes it (a network address, a capture
// device, or bytes in memory), libavcodec decodes its best video stream on the codec's own
// threads, libswscale converts each picture to the platform's image format. Every blocking step
// gives up when the stop predicate turns true or nothing arrives for the network time-out, on the
// shared clock. Use it from one thread at a time.
class VideoStreamDecoder {
public:
    enum class Failure { None, Unreachable, HttpError, NotMedia, NoVideo, Decoder, TimedOut, Stopped };

    struct Frame {
        std::shared_ptr<const Image> image;
        // Presentation time in seconds on the stream's own time line.
        double seconds = 0;
    };

    // Called from the decoding thread, often: true ends what is under way at once.
    using StopPredicate = std::function<bool()>;

    // What decodes, in a module of its own (vaxiqo-video): libav and its capture devices' libraries
    // load on the first decoder, not at the client's start.
    class Engine {
    public:
        virtual ~Engine() = default;
        virtual bool openURL(const std::string& url) = 0;
        virtual bool openDevice(const std::string& format, const std::string& device) = 0;
        virtual bool openTransportStream(std::span<const unsigned char> bytes) = 0;
        virtual std::optional<Frame> nextFrame() = 0;
        virtual void setMaximumPictureSize(int width, int height) = 0;
        virtual Failure failure() const = 0;
    };

    // Without the module every open fails as undecodable.
    explicit VideoStreamDecoder(double networkTimeoutSeconds, StopPredicate shouldStop = {});
    ~VideoStreamDecoder();
    VideoStreamDecoder(const VideoStreamDecoder&) = delete;
    VideoStreamDecoder& operator=(const VideoStreamDecoder&) = delete;

    // http(s), rtmp, rtsp: nothing else is opened, not even by a playlist's entries.
    bool openURL(const std::string& url);
    // A capture device of libavdevice ("v4l2", "/dev/video0").
    bool openDevice(const std::string& format, const std::string& device);
    // A whole MPEG-TS file in memory; the bytes must outlive the decoder.
    bool openTransportStream(std::span<const unsigned char> bytes);

    // The next picture; none at the end of the stream or on a failure (failure() tells which).
    std::optional<Frame> nextFrame();

    // Pictures larger than this many pixels are refused as undecodable: a camera sends nothing
    // near it, and one such picture would take gigabytes.
    static constexpr long long kMaxPicturePixels = 4096LL * 4096;
    // Pictures come scaled down (keeping their shape) to fit this many pixels across and down;
    // zero: their own size. Applies from the next picture.
    void setMaximumPictureSize(int width, int height);

    Failure failure() const;
    // Words for the parent; empty without a failure.
    static std::string failureText(Failure);

private:
    std::unique_ptr<Engine> m_engine;
};

// The video module's entry (the symbol vq_video_module).
struct VideoDecoderModule {
    std::unique_ptr<VideoStreamDecoder::Engine> (*make)(double networkTimeoutSeconds, VideoStreamDecoder::StopPredicate shouldStop);
};

}

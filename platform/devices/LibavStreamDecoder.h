/*
 * Declares a decoding engine that opens a network address, a device or a transport stream held in
 * memory, then yields pictures through nextFrame. The stop predicate and timeout are fixed at
 * construction, and the last recorded failure is kept in m_failure, where failure() reads it.
 */
#pragma once

#include "platform/devices/VideoStreamDecoder.h"

#include <memory>

namespace platform {

class Clock;

// The decoding behind VideoStreamDecoder, in the video module: libavformat, libavcodec,
// libswscale and libavdevice.
class LibavStreamDecoder : public VideoStreamDecoder::Engine {
public:
    using Failure = VideoStreamDecoder::Failure;
    using Frame = VideoStreamDecoder::Frame;
    using StopPredicate = VideoStreamDecoder::StopPredicate;
    static constexpr long long kMaxPicturePixels = VideoStreamDecoder::kMaxPicturePixels;

    LibavStreamDecoder(double networkTimeoutSeconds, StopPredicate shouldStop);
    ~LibavStreamDecoder() override;
    LibavStreamDecoder(const LibavStreamDecoder&) = delete;
    LibavStreamDecoder& operator=(const LibavStreamDecoder&) = delete;

    bool openURL(const std::string& url) override;
    bool openDevice(const std::string& format, const std::string& device) override;
    bool openTransportStream(std::span<const unsigned char> bytes) override;
    std::optional<Frame> nextFrame() override;
    void setMaximumPictureSize(int width, int height) override;
    Failure failure() const override { return m_failure; }

private:
    // Only declared here, so the library's own types stay out of this header. Because m_context
    // owns one through unique_ptr, the destructor has to be defined where Context is complete.
    struct Context;

    // The format and options travel as void pointers for the same reason; the definition must cast
    // them back to the matching library types.
    bool openWith(const std::string& url, const void* inputFormat, void* options);
    bool openCodec();
    std::shared_ptr<const Image> convert();
    void fail(Failure failure) { m_failure = failure; }
    Failure classifyOpenError(int error) const;

    double m_timeout;
    // Held: a test may install another clock while the decoding thread still reads this one.
    std::shared_ptr<Clock> m_clock;
    StopPredicate m_shouldStop;
    Failure m_failure = Failure::None;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
    std::unique_ptr<Context> m_context;
};

}

#include "platform/devices/LibavStreamDecoder.h"

#include "platform/foundation/Clock.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Whatever a camera's address or a playlist's entries name, no other protocol (no local file)
// is opened.
constexpr const char* kStreamProtocols = "http,https,tls,tcp,udp,rtp,rtmp,rtmps,rtsp,httpproxy,crypto";
// Broken packets in a row a stream may carry before it counts as undecodable.
constexpr int kMaxBadPacketsInARow = 100;
constexpr int kMaxCodecThreads = 4;
constexpr int kMemoryReadChunk = 4096;
// A playlist whose entries lead back to it is opened again and again; a stream that is still
// opening has no need to fetch one address more than twice (a playlist with no entries yet is
// read twice).
constexpr int kMostOpensOfOneAddress = 2;

void initialiseLibrariesOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged packets are expected from live streams and are counted here, not printed.
        av_log_set_level(AV_LOG_FATAL);
        avformat_network_init();
        avdevice_register_all();
    });
}

bool isHttpError(int error)
{
    return error == AVERROR_HTTP_BAD_REQUEST || error == AVERROR_HTTP_UNAUTHORIZED || error == AVERROR_HTTP_FORBIDDEN
        || error == AVERROR_HTTP_NOT_FOUND || error == AVERROR_HTTP_OTHER_4XX || error == AVERROR_HTTP_SERVER_ERROR;
}

bool isUnreachable(int error)
{
    return error == AVERROR(ECONNREFUSED) || error == AVERROR(EHOSTUNREACH) || error == AVERROR(ENETUNREACH)
        || error == AVERROR(ETIMEDOUT) || error == AVERROR(ECONNRESET) || error == AVERROR(EIO) || error == AVERROR(ENOENT)
        || error == AVERROR(EPIPE);
}

}

struct LibavStreamDecoder::Context {
    ~Context()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int streamIndex = -1;
    AVRational timeBase{1, 1};
    double lastSeconds = 0;
    double frameSeconds = 0.04;
    bool draining = false;
    int badPacketsInARow = 0;

    // On the shared clock: a virtual one moves it only when told.
    double deadline = 0;
    bool timedOut = false;

    // Addresses opened before the first picture, and how often.
    int (*defaultOpen)(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) = nullptr;
    std::map<std::string, int> opened;
    bool pictureSeen = false;
    bool looped = false;

    AVIOContext* io = nullptr;
    std::span<const unsigned char> bytes;
    std::size_t position = 0;

    // The last pictures handed out: their pixels take the next picture once nobody else holds them.
    std::deque<std::shared_ptr<const Image>> handedOut;
};

namespace {

// The player holds the picture shown and two queued behind it.
constexpr std::size_t kPicturesKept = 4;

// The surface of a picture handed out that nobody holds any more, of the size wanted. A new
// surface for every picture is a fresh, zeroed allocation of the whole picture, which the system
// hands out page by page again each time.
cairo_surface_t* spareSurface(std::deque<std::shared_ptr<const Image>>& handedOut, int width, int height)
{
    const auto unheld = std::find_if(handedOut.begin(), handedOut.end(), [](const auto& picture) { return picture.use_count() == 1; });
    if (unheld == handedOut.end())
        return nullptr;
    cairo_surface_t* surface = cairo_surface_reference((*unheld)->surface());
    handedOut.erase(unheld);
    // Any image still holding the pixels (a copy at another scale, say) holds a reference of the
    // surface's own.
    if (cairo_surface_get_reference_count(surface) == 1 && cairo_image_surface_get_width(surface) == width
        && cairo_image_surface_get_height(surface) == height && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
        return surface;
    cairo_surface_destroy(surface);
    return nullptr;
}

}

LibavStreamDecoder::LibavStreamDecoder(double networkTimeoutSeconds, StopPredicate shouldStop)
    : m_timeout(networkTimeoutSeconds), m_clock(Clock::current()), m_shouldStop(std::move(shouldStop))
{
    initialiseLibrariesOnce();
}

LibavStreamDecoder::~LibavStreamDecoder() = default;

bool LibavStreamDecoder::openURL(const std::string& url)
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kStreamProtocols, 0);
    // Every playlist and segment is opened through the format's io_open, not a kept-alive connection.
    av_dict_set(&options, "http_persistent", "0", 0);
    const bool opened = openWith(url, nullptr, &options);
    av_dict_free(&options);
    return opened;
}

bool LibavStreamDecoder::openDevice(const std::string& format, const std::string& device)
{
    const AVInputFormat* input = av_find_input_format(format.c_str());
    if (!input) {
        fail(Failure::Unreachable);
        return false;
    }
    return openWith(device, input, nullptr);
}

bool LibavStreamDecoder::openTransportStream(std::span<const unsigned char> bytes)
{
    m_context = std::make_unique<Context>();
    m_context->bytes = bytes;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kMemoryReadChunk));
    m_context->io = avio_alloc_context(buffer, kMemoryReadChunk, 0, m_context.get(),
        [](void* opaque, uint8_t* out, int size) -> int {
            auto* context = static_cast<Context*>(opaque);
            const std::size_t left = context->bytes.size() - context->position;
            if (left == 0)
                return AVERROR_EOF;
            const std::size_t taken = std::min<std::size_t>(left, static_cast<std::size_t>(size));
            std::memcpy(out, context->bytes.data() + context->position, taken);
            context->position += taken;
            return static_cast<int>(taken);
        },
        nullptr, nullptr);
    if (!m_context->io) {
        av_free(buffer);
        fail(Failure::Decoder);
        return false;
    }
    return openWith("segment.ts", av_find_input_format("mpegts"), nullptr);
}

bool LibavStreamDecoder::openWith(const std::string& url, const void* inputFormat, void* options)
{
    if (!m_context)
        m_context = std::make_unique<Context>();
    m_failure = Failure::None;
    auto& context = *m_context;
    context.format = avformat_alloc_context();
    if (!context.format) {
        fail(Failure::Decoder);
        return false;
    }
    context.format->interrupt_callback.callback = [](void* opaque) -> int {
        auto* self = static_cast<LibavStreamDecoder*>(opaque);
        if (self->m_shouldStop && self->m_shouldStop())
            return 1;
        if (self->m_context->looped)
            return 1;
        if (self->m_clock->now() < self->m_context->deadline)
            return 0;
        self->m_context->timedOut = true;
        return 1;
    };
    context.format->interrupt_callback.opaque = this;
    context.format->opaque = this;
    context.defaultOpen = context.format->io_open;
    // Every address the stream opens (playlists, segments) passes here.
    context.format->io_open = [](AVFormatContext* format, AVIOContext** pb, const char* address, int flags,
                                 AVDictionary** openOptions) -> int {
        auto& opening = *static_cast<LibavStreamDecoder*>(format->opaque)->m_context;
        if (!opening.pictureSeen && address && ++opening.opened[address] > kMostOpensOfOneAddress) {
            opening.looped = true;
            return AVERROR_EXIT;
        }
        return opening.defaultOpen(format, pb, address, flags, openOptions);
    };
    // Enough to learn a live stream's picture size without waiting for seconds of it.
    context.format->max_analyze_duration = AV_TIME_BASE;
    if (context.io) {
        context.format->pb = context.io;
        context.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    context.deadline = m_clock->now() + m_timeout;
    int error = avformat_open_input(&context.format, url.c_str(), static_cast<const AVInputFormat*>(inputFormat),
                                    static_cast<AVDictionary**>(options));
    if (error < 0) {
        fail(classifyOpenError(error));
        return false;
    }
    // Learning the stream's shape decodes a picture too: the same bound applies there.
    std::vector<AVDictionary*> probeOptions(context.format->nb_streams, nullptr);
    for (auto*& streamOptions : probeOptions)
        av_dict_set_int(&streamOptions, "max_pixels", kMaxPicturePixels, 0);
    error = avformat_find_stream_info(context.format, probeOptions.empty() ? nullptr : probeOptions.data());
    for (auto*& streamOptions : probeOptions)
        av_dict_free(&streamOptions);
    if (error < 0 && (error == AVERROR_EXIT || isHttpError(error) || isUnreachable(error))) {
        fail(classifyOpenError(error));
        return false;
    }
    if (context.looped) {
        fail(Failure::NotMedia);
        return false;
    }
    // A stall cut short while learning the stream's shape may leave enough to start on, but
    // reading on would wait a whole time-out more for the same server.
    if (context.timedOut) {
        fail(Failure::TimedOut);
        return false;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(context.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) {
        fail(index == AVERROR_DECODER_NOT_FOUND ? Failure::Decoder : Failure::NoVideo);
        return false;
    }
    context.streamIndex = index;
    for (unsigned i = 0; i < context.format->nb_streams; ++i)
        context.format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    context.timeBase = context.format->streams[index]->time_base;
    const AVRational rate = context.format->streams[index]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        context.frameSeconds = av_q2d(av_inv_q(rate));
    const AVCodecParameters& parameters = *context.format->streams[index]->codecpar;
    if (static_cast<long long>(parameters.width) * parameters.height > kMaxPicturePixels) {
        fail(Failure::Decoder);
        return false;
    }
    context.codec = avcodec_alloc_context3(decoder);
    if (!context.codec || avcodec_parameters_to_context(context.codec, &parameters) < 0) {
        fail(Failure::Decoder);
        return false;
    }
    // A picture that grows past the bound in mid-stream is refused by the codec itself.
    context.codec->max_pixels = kMaxPicturePixels;
    return openCodec();
}

bool LibavStreamDecoder::openCodec()
{
    auto& context = *m_context;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    context.codec->thread_count = std::clamp(cores, 1, kMaxCodecThreads);
    context.codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    context.packet = av_packet_alloc();
    context.frame = av_frame_alloc();
    if (!context.packet || !context.frame || avcodec_open2(context.codec, context.codec->codec, nullptr) < 0) {
        fail(Failure::Decoder);
        return false;
    }
    return true;
}

void LibavStreamDecoder::setMaximumPictureSize(int width, int height)
{
    m_maxWidth = std::max(0, width);
    m_maxHeight = std::max(0, height);
}

LibavStreamDecoder::Failure LibavStreamDecoder::classifyOpenError(int error) const
{
    if (m_context && m_context->looped)
        return Failure::NotMedia;
    if (error == AVERROR_EXIT)
        return m_context && m_context->timedOut ? Failure::TimedOut : Failure::Stopped;
    if (isHttpError(error))
        return Failure::HttpError;
    if (isUnreachable(error))
        return Failure::Unreachable;
    return Failure::NotMedia;
}

std::optional<LibavStreamDecoder::Frame> LibavStreamDecoder::nextFrame()
{
    if (!m_context || !m_context->codec || m_failure != Failure::None)
        return std::nullopt;
    auto& context = *m_context;
    while (true) {
        int result = avcodec_receive_frame(context.codec, context.frame);
        if (result == 0) {
            auto image = convert();
            const int64_t stamp = context.frame->best_effort_timestamp;
            av_frame_unref(context.frame);
            if (!image) {
                if (++context.badPacketsInARow > kMaxBadPacketsInARow) {
                    fail(Failure::Decoder);
                    return std::nullopt;
                }
                continue;
            }
            context.badPacketsInARow = 0;
            context.pictureSeen = true;
            context.lastSeconds = stamp == AV_NOPTS_VALUE ? context.lastSeconds + context.frameSeconds
                                                          : static_cast<double>(stamp) * av_q2d(context.timeBase);
            return Frame{std::move(image), context.lastSeconds};
        }
        if (result == AVERROR_EOF) {
            // A stream that ends without a single picture failed; it did not just end.
            if (!context.pictureSeen)
                fail(context.badPacketsInARow > 0 ? Failure::Decoder : Failure::NoVideo);
            return std::nullopt;
        }
        if (result != AVERROR(EAGAIN)) {
            fail(Failure::Decoder);
            return std::nullopt;
        }
        if (context.draining)
            return std::nullopt;

        context.deadline = m_clock->now() + m_timeout;
        result = av_read_frame(context.format, context.packet);
        // A playlist's demuxer reports a segment cut off by the time-out as its end, and one it
        // fetches ahead as a mere warning, to ask for it again later with a fresh time-out.
        if (context.timedOut) {
            av_packet_unref(context.packet);
            fail(Failure::TimedOut);
            return std::nullopt;
        }
        if (result == AVERROR_EOF || (result < 0 && context.format->pb && avio_feof(context.format->pb) && result != AVERROR_EXIT)) {
            avcodec_send_packet(context.codec, nullptr);
            context.draining = true;
            continue;
        }
        if (result == AVERROR(EAGAIN))
            continue;
        if (result < 0) {
            if (result == AVERROR_INVALIDDATA && ++context.badPacketsInARow <= kMaxBadPacketsInARow)
                continue;
            fail(result == AVERROR_INVALIDDATA ? Failure::Decoder : classifyOpenError(result));
            return std::nullopt;
        }
        if (context.packet->stream_index == context.streamIndex) {
            result = avcodec_send_packet(context.codec, context.packet);
            if (result < 0 && result != AVERROR(EAGAIN) && ++context.badPacketsInARow > kMaxBadPacketsInARow) {
                av_packet_unref(context.packet);
                fail(Failure::Decoder);
                return std::nullopt;
            }
        }
        av_packet_unref(context.packet);
    }
}

std::shared_ptr<const Image> LibavStreamDecoder::convert()
{
    auto& context = *m_context;
    const AVFrame& frame = *context.frame;
    if (frame.width <= 0 || frame.height <= 0 || frame.width > Image::kMaxPixelSide || frame.height > Image::kMaxPixelSide
        || static_cast<long long>(frame.width) * frame.height > kMaxPicturePixels || frame.format < 0)
        return nullptr;
    // Never more pixels than the picture will be shown at.
    double scale = 1;
    if (m_maxWidth > 0)
        scale = std::min(scale, static_cast<double>(m_maxWidth) / frame.width);
    if (m_maxHeight > 0)
        scale = std::min(scale, static_cast<double>(m_maxHeight) / frame.height);
    const int width = std::max(1, static_cast<int>(std::lround(frame.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(frame.height * scale)));
    context.scaler = sws_getCachedContext(context.scaler, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                          width, height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!context.scaler)
        return nullptr;
    cairo_surface_t* surface = spareSurface(context.handedOut, width, height);
    if (!surface)
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    uint8_t* planes[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
    int strides[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
    const int rows = sws_scale(context.scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
    cairo_surface_mark_dirty(surface);
    auto image = rows == height ? Image::fromSurface(surface) : nullptr;
    cairo_surface_destroy(surface);
    if (image) {
        context.handedOut.push_back(image);
        if (context.handedOut.size() > kPicturesKept)
            context.handedOut.pop_front();
    }
    return image;
}

}

// The module's entry, looked up by VideoStreamDecoder on first use.
extern "C" const platform::VideoDecoderModule vq_video_module{
    [](double networkTimeoutSeconds, platform::VideoStreamDecoder::StopPredicate shouldStop)
        -> std::unique_ptr<platform::VideoStreamDecoder::Engine> {
        return std::make_unique<platform::LibavStreamDecoder>(networkTimeoutSeconds, std::move(shouldStop));
    }};

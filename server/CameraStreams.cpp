/*
 * Draws numbered test frames with cairo, encodes them into one packet list and cuts that list into
 * MPEG-TS strings held in memory. loop() looks its label up in a process-wide map; on a miss
 * encodeLoop() opens an Encoder, feeds it the frames in order, flushes it and calls muxSegment()
 * for each segment. coverJpeg() takes the short path, one drawing and no encoder. Both hold one
 * mutex throughout, which guards the drawing and the map alike.
 */
#include "server/CameraStreams.h"

#include "platform/graphics/ImageContext.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace vq::server {

namespace {

// The last bar is grey, not black: the picture's right edge shows against a player's black.
constexpr unsigned kBars[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x808080};
constexpr int kBarsHeight = 120;

platform::Color barColour(unsigned rgb)
{
    return platform::Color::rgb(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

std::shared_ptr<const platform::Image> drawPicture(const std::string& label, int frame)
{
    constexpr int width = CameraStreams::kWidth;
    constexpr int height = CameraStreams::kHeight;
    platform::ImageContext context({width, height}, 1, true);
    const double barWidth = static_cast<double>(width) / std::size(kBars);
    for (std::size_t i = 0; i < std::size(kBars); ++i)
        context.fillRect({barWidth * static_cast<double>(i), 0, barWidth, kBarsHeight}, barColour(kBars[i]));
    context.fillRect({0, kBarsHeight, width, height - kBarsHeight}, platform::Color::gray(0.13));
    context.drawText(label, {8, kBarsHeight + 6}, platform::Font::systemFont(18), platform::Color::white());
    // Multiplying before dividing keeps the tenths in integer arithmetic: at 10 frames a second,
    // frame 37 gives 37 tenths and the text "00:00:03.7".
    const int tenths = frame * 10 / CameraStreams::kFramesPerSecond;
    char clock[16];
    std::snprintf(clock, sizeof clock, "00:00:%02d.%d", tenths / 10 % 60, tenths % 10);
    context.drawText(clock, {8, kBarsHeight + 32}, platform::Font::systemFont(14), platform::Color::gray(0.85));
    // Something that moves, so a still picture is told from a playing one.
    const double x = 180 + std::fmod(frame * 8.0, 110.0);
    // x stays below 290, so the 24-pixel block ends before 314 and never leaves the 320-pixel
    // picture.
    context.fillRect({x, kBarsHeight + 20, 24, 16}, platform::Color::rgb(1, 0.6, 0.1));
    return context.image();
}

struct Encoder {
    // Each of these calls accepts a null pointer, so an encoder whose open() stopped halfway is
    // cleaned up here too.
    ~Encoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        avcodec_free_context(&codec);
        for (auto* packet : packets)
            av_packet_free(&packet);
    }

    bool open()
    {
        // libx264 is asked for by name because the private options set below are its own; the
        // fallback encoder must not be given them.
        const AVCodec* found = avcodec_find_encoder_by_name("libx264");
        const bool h264 = found != nullptr;
        if (!found)
            found = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
        codec = found ? avcodec_alloc_context3(found) : nullptr;
        if (!codec)
            return false;
        codec->width = CameraStreams::kWidth;
        codec->height = CameraStreams::kHeight;
        // One tick is one frame, so a frame's number serves directly as its pts.
        codec->time_base = {1, CameraStreams::kFramesPerSecond};
        codec->framerate = {CameraStreams::kFramesPerSecond, 1};
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // One key frame per second, at pts 0, 10, 20 and 30: exactly where encodeLoop() cuts, so
        // that each segment can be decoded without the one before.
        codec->gop_size = CameraStreams::kFramesPerSecond;
        // Without B-frames packets leave the encoder in display order, so cutting by pts never
        // parts a frame from one it depends on within its second.
        codec->max_b_frames = 0;
        codec->thread_count = 1;
        if (h264) {
            av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
            av_opt_set(codec->priv_data, "tune", "zerolatency", 0);
            // scenecut=0 keeps x264 from placing key frames elsewhere. The interval is written out
            // as 10 here and has to change together with kFramesPerSecond.
            av_opt_set(codec->priv_data, "x264-params", "keyint=10:min-keyint=10:scenecut=0", 0);
        }
        if (avcodec_open2(codec, found, nullptr) < 0)
            return false;
        picture = av_frame_alloc();
        if (!picture)
            return false;
        picture->format = AV_PIX_FMT_YUV420P;
        picture->width = codec->width;
        picture->height = codec->height;
        // Both sizes are equal, so this only converts colours. RGB32 is a native-endian 32-bit
        // word, as cairo's own pixels are.
        scaler = sws_getContext(codec->width, codec->height, AV_PIX_FMT_RGB32, codec->width, codec->height, AV_PIX_FMT_YUV420P,
                                SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The buffer is sized from the format, width and height, which therefore have to be set
        // first.
        return scaler && av_frame_get_buffer(picture, 0) >= 0;
    }

    bool encode(const platform::Image& image, int64_t pts)
    {
        // The encoder may still hold a reference to the previous frame's buffer; this moves the
        // picture to a buffer of its own before it is overwritten.
        if (av_frame_make_writable(picture) < 0)
            return false;
        cairo_surface_t* surface = image.surface();
        // cairo may have drawing pending; it must reach memory before the pixels are read
        // directly.
        cairo_surface_flush(surface);
        const uint8_t* planes[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
        const int strides[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
        sws_scale(scaler, planes, strides, 0, codec->height, picture->data, picture->linesize);
        picture->pts = pts;
        // Draining after each frame empties the encoder's output, so that the next send is not
        // refused with EAGAIN.
        return avcodec_send_frame(codec, picture) >= 0 && drain();
    }

    // A null frame starts the flush: packets held back come out, and the encoder takes no further
    // frames.
    bool finish() { return avcodec_send_frame(codec, nullptr) >= 0 && drain(); }

    bool drain()
    {
        while (true) {
            AVPacket* packet = av_packet_alloc();
            const int result = avcodec_receive_packet(codec, packet);
            if (result < 0) {
                av_packet_free(&packet);
                // EAGAIN (more input wanted) and EOF (flushed) are the normal ways out; another
                // error fails the encoding.
                return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
            }
            packets.push_back(packet);
        }
    }

    AVCodecContext* codec = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    // Owned here and freed by the destructor. Timestamps are in the codec's time base, and
    // muxSegment() works on clones.
    std::vector<AVPacket*> packets;
};

// The packets of one second as an MPEG-TS file of its own.
std::string muxSegment(const Encoder& encoder, int64_t firstPts, int64_t endPts)
{
    AVFormatContext* out = nullptr;
    if (avformat_alloc_output_context2(&out, nullptr, "mpegts", nullptr) < 0)
        return {};
    std::string bytes;
    AVStream* stream = avformat_new_stream(out, nullptr);
    // The dynamic buffer is opened last, so a false result means there is none to close.
    bool written = stream && avcodec_parameters_from_context(stream->codecpar, encoder.codec) >= 0
        && avio_open_dyn_buf(&out->pb) >= 0;
    if (written) {
        stream->time_base = encoder.codec->time_base;
        // Writing the header may replace stream->time_base, and MPEG-TS sets 1/90000. Packets are
        // rescaled only after it: pts 10 of 1/10 s becomes 90000.
        written = avformat_write_header(out, nullptr) >= 0;
        for (const AVPacket* packet : encoder.packets) {
            // The range is half open: the second segment takes pts 10 to 19. Timestamps are not
            // reset, so segments follow on from each other.
            if (!written || packet->pts < firstPts || packet->pts >= endPts)
                continue;
            AVPacket* copy = av_packet_clone(packet);
            av_packet_rescale_ts(copy, encoder.codec->time_base, stream->time_base);
            copy->stream_index = 0;
            written = av_interleaved_write_frame(out, copy) >= 0;
            av_packet_free(&copy);
        }
        written = written && av_write_trailer(out) >= 0;
        uint8_t* buffer = nullptr;
        // Closed even after a failed write, because this call hands over the memory that av_free()
        // releases below.
        const int size = avio_close_dyn_buf(out->pb, &buffer);
        out->pb = nullptr;
        // An empty result stands for failure, and encodeLoop() checks for it.
        if (written && size > 0)
            bytes.assign(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(size));
        av_free(buffer);
    }
    avformat_free_context(out);
    return bytes;
}

std::shared_ptr<const CameraStreams::Loop> encodeLoop(const std::string& label)
{
    Encoder encoder;
    if (!encoder.open())
        return nullptr;
    auto loop = std::make_shared<CameraStreams::Loop>();
    // 4 segments of 10 frames make 40 frames, numbered 0 to 39.
    const int frames = static_cast<int>(CameraStreams::kLoopSegments) * CameraStreams::kFramesPerSecond;
    for (int frame = 0; frame < frames; ++frame) {
        const auto picture = drawPicture(label, frame);
        if (!picture || !encoder.encode(*picture, frame))
            return nullptr;
    }
    // Muxing has to wait for the flush, or frames still inside the encoder would be absent from
    // the last segment.
    if (!encoder.finish())
        return nullptr;
    for (std::size_t segment = 0; segment < CameraStreams::kLoopSegments; ++segment) {
        const auto first = static_cast<int64_t>(segment) * CameraStreams::kFramesPerSecond;
        loop->segments.push_back(muxSegment(encoder, first, first + CameraStreams::kFramesPerSecond));
        if (loop->segments.back().empty())
            return nullptr;
    }
    return loop;
}

// Pango's fonts are not to be used from two server threads at once.
std::mutex& cameraDrawingMutex()
{
    static std::mutex mutex;
    return mutex;
}

}

std::shared_ptr<const CameraStreams::Loop> CameraStreams::loop(const std::string& cameraLabel)
{
    static std::map<std::string, std::shared_ptr<const Loop>> encoded;
    std::lock_guard lock(cameraDrawingMutex());
    // A new label gets a null entry. If encoding fails it stays null, so the next call tries
    // again. As the lock is held while encoding, a second caller for the same label waits and then
    // finds the finished loop.
    auto& found = encoded[cameraLabel];
    if (!found)
        found = encodeLoop(cameraLabel);
    return found;
}

// Answers an empty string when the drawing fails.
std::string CameraStreams::coverJpeg(const std::string& cameraLabel)
{
    std::lock_guard lock(cameraDrawingMutex());
    const auto picture = drawPicture(cameraLabel, 0);
    const auto jpeg = picture ? picture->jpegData(0.85) : std::vector<unsigned char>{};
    return {jpeg.begin(), jpeg.end()};
}

std::vector<unsigned> CameraStreams::barColours()
{
    return {std::begin(kBars), std::end(kBars)};
}

}

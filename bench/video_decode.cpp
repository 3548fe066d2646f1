// The camera player's road from a stand-in camera's stream to pictures, against its floor: the
// same libav calls with nothing of the client around them (open the address, decode the video
// stream on as many codec threads, convert each picture to 32-bit RGB at its size), both in real
// time, one of each in turn. Also the player's memory over ten minutes of a stream played faster than real time on a
// virtual clock.
#include "platform/devices/MoviePlayerController.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "server/StandInServer.h"

#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kDecodedSeconds = 20;
constexpr int kPlayedSeconds = 600;

std::unique_ptr<vq::server::StandInServer> g_server;

void setUp()
{
    if (g_server)
        return;
    platform::RunLoop::main().bindToCurrentThread();
    g_server = std::make_unique<vq::server::StandInServer>(std::string(VQ_SOURCE_DIR) + "/server/fixtures");
    g_server->start(0);
}

std::string recording(int seconds)
{
    // As a signed-in family's camera list hands the address out.
    constexpr const char* kWatcher = "token-bench";
    if (!g_server->accessTokens().isLive(kWatcher))
        g_server->accessTokens().add(kWatcher);
    const auto grant = g_server->streamGrants().grantFor(kWatcher, "cam-1");
    return g_server->url(vq::server::StreamGrants::granted("/recordings/cam-1.m3u8?seconds=" + std::to_string(seconds), grant));
}

// Resident memory now, in MB.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096 / (1024 * 1024);
}

// The player's road: every picture of the address through its decoder. The number of pictures,
// or -1 when the stream could not be opened.
long decodeWithThePlayer(const std::string& url)
{
    platform::VideoStreamDecoder decoder(platform::MoviePlayerController::kStandardNetworkTimeoutSeconds);
    if (!decoder.openURL(url))
        return -1;
    long frames = 0;
    while (decoder.nextFrame())
        ++frames;
    return frames;
}

void BM_DecodeTwentySeconds(benchmark::State& state)
{
    setUp();
    long frames = 0;
    for (auto _ : state) {
        frames = decodeWithThePlayer(recording(kDecodedSeconds));
        if (frames < 0) {
            state.SkipWithError("the stand-in's stream did not open");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

// The floor's road: every picture of the address decoded and converted as the player's decoder
// does, with libav alone. The number of pictures, or -1 when the stream could not be read.
long decodeWithLibavAlone(const std::string& url)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, url.c_str(), nullptr, nullptr) < 0)
        return -1;
    long pictures = -1;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<std::uint8_t> pixels;
    const AVCodec* decoder = nullptr;
    const int stream = avformat_find_stream_info(format, nullptr) < 0 ? -1 : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream >= 0 && (codec = avcodec_alloc_context3(decoder)) && avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) >= 0) {
        codec->thread_count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
        codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
        if (avcodec_open2(codec, decoder, nullptr) >= 0) {
            pictures = 0;
            auto receive = [&] {
                while (avcodec_receive_frame(codec, frame) == 0) {
                    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                        frame->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    const int stride = frame->width * 4;
                    pixels.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(frame->height));
                    std::uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
                    int strides[4] = {stride, 0, 0, 0};
                    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                    av_frame_unref(frame);
                    ++pictures;
                }
            };
            while (av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream && avcodec_send_packet(codec, packet) >= 0)
                    receive();
                av_packet_unref(packet);
            }
            avcodec_send_packet(codec, nullptr);
            receive();
        }
    }
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return pictures;
}

void BM_LibavAlone(benchmark::State& state)
{
    setUp();
    long frames = 0;
    for (auto _ : state) {
        frames = decodeWithLibavAlone(recording(kDecodedSeconds));
        if (frames <= 0) {
            state.SkipWithError("libav could not read the stand-in's stream");
            return;
        }
    }
    state.counters["frames"] = static_cast<double>(frames);
}

// Ten minutes of stream through the whole player: frames handed to the main loop, shown as the
// virtual clock reaches them, late ones dropped. Memory is read after the first minute and at its
// highest; flat means the two agree.
void BM_PlayTenMinutesMemory(benchmark::State& state)
{
    setUp();
    auto clock = platform::VirtualClock::install();
    double afterFirstMinute = 0;
    double peak = 0;
    long shown = 0;
    for (auto _ : state) {
        platform::MoviePlayerController player(recording(kPlayedSeconds));
        bool finished = false;
        auto& center = platform::NotificationCenter::defaultCenter();
        center.addObserverForName(platform::MoviePlayerController::kPlaybackDidFinish,
                                  [&](const platform::Notification&) { finished = true; }, &player);
        center.addObserverForName(platform::MoviePlayerController::kFrameDidChange,
                                  [&](const platform::Notification&) { ++shown; }, &player);
        const double start = clock->now();
        player.play();
        while (!finished) {
            platform::RunLoop::main().runUntil([&] { return finished; }, 0.001);
            clock->advance(0.1);
            const double resident = residentMegabytes();
            if (clock->now() - start >= 60 && afterFirstMinute == 0)
                afterFirstMinute = resident;
            peak = std::max(peak, resident);
        }
        center.removeObserversOfOwner(&player);
    }
    platform::Clock::useSystemClock();
    state.counters["rss_after_1min_MB"] = afterFirstMinute;
    state.counters["rss_peak_MB"] = peak;
    state.counters["frames_shown"] = static_cast<double>(shown);
}

}

BENCHMARK(BM_DecodeTwentySeconds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibavAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    const std::string against = "the same libav calls alone";
    RatioReporter reporter;
    // Then the player and libav alone in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&] {
        if (reporter.ratio("BM_DecodeTwentySeconds", "BM_LibavAlone") <= 0)
            return;
        constexpr int kPairs = 11;
        PairedRatio::print("live video: 20 s decoded / libav alone", "BM_DecodeTwentySeconds",
            PairedRatio::measure([] { decodeWithThePlayer(recording(kDecodedSeconds)); },
                [] { decodeWithLibavAlone(recording(kDecodedSeconds)); }, kPairs),
            against, 1.2);
    });
    std::printf("\n");
    reporter.printRatio("", "BM_DecodeTwentySeconds", "BM_LibavAlone", against, 1.2);
    if (g_server)
        g_server->stop();
    return 0;
}

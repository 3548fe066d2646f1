// The camera player's road from a stand-in camera's stream to pictures, against the ffmpeg
// command decoding the same stream to nothing (its floor), and the player's memory over ten
// minutes of a stream played faster than real time on a virtual clock.
#include "platform/devices/MoviePlayerController.h"
#include "platform/devices/VideoStreamDecoder.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "server/StandInServer.h"

#include "bench/RatioReporter.h"

#include <cstdio>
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

void BM_DecodeTwentySeconds(benchmark::State& state)
{
    setUp();
    long frames = 0;
    for (auto _ : state) {
        platform::VideoStreamDecoder decoder(platform::MoviePlayerController::kStandardNetworkTimeoutSeconds);
        if (!decoder.openURL(recording(kDecodedSeconds))) {
            state.SkipWithError("the stand-in's stream did not open");
            return;
        }
        frames = 0;
        while (decoder.nextFrame())
            ++frames;
    }
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_FfmpegToNull(benchmark::State& state)
{
    setUp();
    const std::string command = "ffmpeg -nostdin -v error -i '" + recording(kDecodedSeconds) + "' -f null -";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("ffmpeg failed (is the ffmpeg command installed?)");
            return;
        }
    }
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

BENCHMARK(BM_DecodeTwentySeconds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegToNull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayTenMinutesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    reporter.printRatio("BM_DecodeTwentySeconds", "BM_FfmpegToNull", "ffmpeg -i URL -f null -", 1.2);
    if (g_server)
        g_server->stop();
    return 0;
}

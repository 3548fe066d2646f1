// A feed page of twenty phone-sized pictures (4032 x 3024 JPEGs and 4096 x 4096 PNGs, each one
// post's only photo) fetched from a loopback image server while the feed is scrolled through, one
// frame at a time. Prints the longest main-thread task while they arrive, in the main thread's own
// processor time (aim: none over one frame, 16.7 ms: decoding is not the main thread's), and the
// resident memory they add at the peak and at the end (aim: under 100 MB).
#include "classcircle/FirstViewController.h"
#include "classcircle/MomentAddresses.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/Screen.h"
#include "platform/render/RetainedFrame.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebImageManager.h"
#include "platform/ui/Window.h"

#include "bench/BenchRow.h"
#include "bench/FrameTimes.h"
#include "bench/PhotoFeed.h"
#include "bench/RatioReporter.h"
#include "bench/ResidentMemory.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

constexpr int kPhotos = 20;
constexpr double kFrameAimMs = 16.7;
constexpr double kMemoryAimMb = 100;

// A phone photo's worth of detail: gradients with grain, so it compresses as a photo does.
std::string phonePhotoJpeg()
{
    constexpr int kW = 4032, kH = 3024;
    std::vector<unsigned char> pixels(std::size_t(kW) * kH * 3);
    unsigned seed = 7;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            seed = seed * 1664525u + 1013904223u;
            unsigned char* p = &pixels[(std::size_t(y) * kW + x) * 3];
            p[0] = static_cast<unsigned char>(x * 255 / kW + (seed >> 28));
            p[1] = static_cast<unsigned char>(y * 255 / kH + (seed >> 29));
            p[2] = static_cast<unsigned char>(128 + (seed >> 27));
        }
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), kW, 0, kH, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

std::string squarePng()
{
    ImageContext context({4096, 4096}, 1, true);
    for (int band = 0; band < 64; ++band)
        context.fillRect({0, band * 64.0, 4096, 64}, Color::rgb(band / 64.0, 0.5, 1 - band / 64.0));
    const auto png = context.image()->pngData();
    return {png.begin(), png.end()};
}

// The main thread's own processor time (ms): what it spent working, however busy the machine.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

struct Setting {
    Setting()
        : server({{"jpeg-", phonePhotoJpeg(), "image/jpeg"}, {"png-", squarePng(), "image/png"}})
        , feed("phone-photos", server.port(), photoIds())
    {
    }

    static std::string photoId(int i) { return (i % 2 ? "png-" : "jpeg-") + std::to_string(i); }
    static std::vector<std::string> photoIds()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < kPhotos; ++i)
            ids.push_back(photoId(i));
        return ids;
    }

    photofeed::PhotoServer server;
    photofeed::PhotoFeed feed;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

struct Figures {
    double longestTaskMs = 0;
    double longestTaskCpuMs = 0;
    double longestFrameMs = 0;
    double longestFrameCpuMs = 0;
    double peakGrowthMb = 0;
    double endGrowthMb = 0;
    bool arrived = true;
    int frames = 0;
};
Figures worst;

bool allArrived()
{
    auto& cache = ui::WebImageManager::sharedManager().imageCache();
    const double side = vq::ClassNewsModel::kSinglePhotoSide;
    const auto target = DecodeTarget::forView({side, side}, Screen::main().scale(), DecodeTarget::Fit::Cover);
    for (int i = 0; i < kPhotos; ++i) {
        if (!cache.imageFromMemoryCache(vq::fullPhotoAddress(Setting::photoId(i)), target))
            return false;
    }
    return true;
}

// The feed opened on the twenty posts and scrolled down a little each frame until every photo
// has arrived and the last post is in sight; each turn of the main loop (the photos' completions
// among its tasks) and each frame (layout and painting) timed on its own.
void BM_PhonePhotosArriveWhileScrolling(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        auto& cache = ui::WebImageManager::sharedManager().imageCache();
        cache.clearMemory();
        cache.clearDisk();
        Figures figures;
        {
            // The feed's own first frame (its cells, fonts and text) is not the photos' doing: the
            // figures start once it is painted, before any photo has arrived.
            auto window = ui::Window::make();
            auto feed = vq::FirstViewController::make();
            window->setRootViewController(feed);
            window->makeKeyAndVisible();
            // Kept from frame to frame as the window keeps its own; each frame repaints it whole.
            RetainedFrame frame(Screen::main().size(), Screen::main().scale());
            frame.paint(window.get());
            const double before = vqbench::residentKb();
            vqbench::resetPeakResident();
            auto table = feed->classNewsTableView();
            double offset = 0;
            const auto start = std::chrono::steady_clock::now();
            bool done = false;
            int frames = 0;
            while (!done && millisecondsSince(start) < 120000) {
                ++frames;
                auto turn = std::chrono::steady_clock::now();
                double cpu = threadCpuMs();
                RunLoop::main().pump();
                figures.longestTaskMs = std::max(figures.longestTaskMs, millisecondsSince(turn));
                figures.longestTaskCpuMs = std::max(figures.longestTaskCpuMs, threadCpuMs() - cpu);
                const double bottom = std::max(0.0, table->contentSize().height - table->bounds().height());
                offset = std::min(bottom, offset + 40);
                turn = std::chrono::steady_clock::now();
                cpu = threadCpuMs();
                table->setContentOffset({0, offset});
                frame.invalidate();
                benchmark::DoNotOptimize(frame.paint(window.get()));
                figures.longestFrameMs = std::max(figures.longestFrameMs, millisecondsSince(turn));
                figures.longestFrameCpuMs = std::max(figures.longestFrameCpuMs, threadCpuMs() - cpu);
                done = offset >= bottom && allArrived();
                // The display's pace: the next frame is asked for a frame's time later.
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            figures.arrived = done;
            figures.peakGrowthMb = (vqbench::peakResidentKb() - before) / 1024;
            figures.frames = frames;
            figures.endGrowthMb = (vqbench::residentKb() - before) / 1024;
            window.reset();
            feed.reset();
            ui::Application::sharedApplication().reset();
        }
        RunLoop::main().runUntilIdle(60);
        worst.longestTaskMs = std::max(worst.longestTaskMs, figures.longestTaskMs);
        worst.longestTaskCpuMs = std::max(worst.longestTaskCpuMs, figures.longestTaskCpuMs);
        worst.longestFrameMs = std::max(worst.longestFrameMs, figures.longestFrameMs);
        worst.longestFrameCpuMs = std::max(worst.longestFrameCpuMs, figures.longestFrameCpuMs);
        worst.peakGrowthMb = std::max(worst.peakGrowthMb, figures.peakGrowthMb);
        worst.endGrowthMb = std::max(worst.endGrowthMb, figures.endGrowthMb);
        worst.arrived = worst.arrived && figures.arrived;
        state.counters["longest_task_cpu_ms"] = figures.longestTaskCpuMs;
        state.counters["longest_frame_cpu_ms"] = figures.longestFrameCpuMs;
        state.counters["peak_growth_mb"] = figures.peakGrowthMb;
        state.counters["frames"] = figures.frames;
    }
}
BENCHMARK(BM_PhonePhotosArriveWhileScrolling)->Unit(benchmark::kMillisecond)->Iterations(1);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [] {
        if (!worst.arrived) {
            benchrow::printMissing("phone photos scrolled: longest main-thread task", "some photos never arrived");
            return;
        }
        // Judged on the main thread's own processor time: on a shared machine the wall clock
        // also counts the turns other programs took from it.
        benchrow::print("phone photos scrolled: longest main-thread task (CPU)",
            "-", benchrow::figure(worst.longestTaskCpuMs, " ms (", 1) + benchrow::figure(worst.longestTaskMs, " wall)", 1),
            benchrow::aim(kFrameAimMs, " ms"), benchrow::verdict(worst.longestTaskCpuMs < kFrameAimMs));
        // The whole window painted each frame, where the window repaints only what changed: the
        // feed's own cost beside the photos', reported without an aim.
        benchrow::printJudged("phone photos scrolled: whole-window frame (CPU)", "-", worst.longestFrameCpuMs, 0, " ms", 1);
        benchrow::print("phone photos scrolled: resident growth at the peak",
            "-", benchrow::figure(worst.peakGrowthMb, " MB", 1),
            benchrow::aim(kMemoryAimMb, " MB"), benchrow::verdict(worst.peakGrowthMb < kMemoryAimMb));
    });
    return 0;
}

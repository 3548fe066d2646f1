// A feed of two hundred posts, each with one large photo (a 4096 x 4096 JPEG of about 11.8 MB),
// from a loopback image server: scrolled through to the end a frame at a time, its last rows'
// photos waited for, then left. Prints the resident memory the pictures added at the peak (aim:
// under 200 MB, whatever is asked for at once: the picture queue bounds what waits), and how long
// the rows in sight at the end waited for their photos while the rest of the feed's still queued.
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/FirstViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageDecodeQueue.h"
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
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;

constexpr int kPosts = 200;
constexpr double kPeakAimMb = 200;

// Noise compresses as badly as a detailed photo does: about 11.8 MB at this quality.
std::string largePhotoJpeg()
{
    constexpr int kSide = 4096;
    std::vector<unsigned char> pixels(std::size_t(kSide) * kSide * 3);
    unsigned seed = 11;
    for (auto& byte : pixels) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<unsigned char>(seed >> 24);
    }
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, pixels.data(), kSide, 0, kSide, TJPF_RGB, &out, &size, TJSAMP_420, 82, 0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

struct Setting {
    Setting()
        : server({{"", largePhotoJpeg(), "image/jpeg"}})
        , feed("picture-queue", server.port(), photoIds())
    {
    }

    static std::vector<std::string> photoIds()
    {
        std::vector<std::string> ids;
        for (int i = 0; i < kPosts; ++i)
            ids.push_back("large-" + std::to_string(i));
        return ids;
    }
    double megabytes() const { return double(server.kinds().front().bytes.size()) / 1e6; }

    photofeed::PhotoServer server;
    photofeed::PhotoFeed feed;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

struct Figures {
    double peakGrowthMb = 0;
    double visibleWaitMs = 0;
    bool shown = true;
};
Figures worst;

// Whether every row in sight shows its photo rather than the placeholder.
bool visibleRowsShowTheirPhotos(vq::FirstViewController& feed)
{
    for (const auto& cell : feed.classNewsTableView()->visibleCells()) {
        auto row = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(cell);
        if (!row || row->bigImageView->frame().isEmpty())
            continue;
        const auto image = row->bigImageView->image();
        if (!image || image->size().width != 4096)
            return false;
    }
    return true;
}

void BM_TwoHundredLargePicturesScrolledAndLeft(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        auto& cache = ui::WebImageManager::sharedManager().imageCache();
        cache.clearMemory();
        cache.clearDisk();
        Figures figures;
        const double before = vqbench::residentKb();
        vqbench::resetPeakResident();
        {
            auto window = ui::Window::make();
            auto feed = vq::FirstViewController::make();
            window->setRootViewController(feed);
            window->makeKeyAndVisible();
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(ViewRenderer::render(*window));
            auto table = feed->classNewsTableView();
            double offset = 0;
            const auto start = std::chrono::steady_clock::now();
            for (;;) {
                RunLoop::main().pump();
                const double bottom = std::max(0.0, table->contentSize().height - table->bounds().height());
                if (offset >= bottom || millisecondsSince(start) > 300000)
                    break;
                offset = std::min(bottom, offset + 120);
                table->setContentOffset({0, offset});
                window->layoutIfNeeded();
                benchmark::DoNotOptimize(ViewRenderer::render(*window));
                std::this_thread::sleep_for(std::chrono::milliseconds(16));
            }
            const auto atEnd = std::chrono::steady_clock::now();
            figures.shown = RunLoop::main().runUntil([&] {
                window->layoutIfNeeded();
                return visibleRowsShowTheirPhotos(*feed);
            }, 120);
            figures.visibleWaitMs = millisecondsSince(atEnd);
            window.reset();
            feed.reset();
            ui::Application::sharedApplication().reset();
        }
        // Left: what nobody waits for any more is let go.
        RunLoop::main().runUntilIdle(120);
        figures.peakGrowthMb = (vqbench::peakResidentKb() - before) / 1024;
        worst.peakGrowthMb = std::max(worst.peakGrowthMb, figures.peakGrowthMb);
        worst.visibleWaitMs = std::max(worst.visibleWaitMs, figures.visibleWaitMs);
        worst.shown = worst.shown && figures.shown;
        state.counters["peak_growth_mb"] = figures.peakGrowthMb;
        state.counters["visible_wait_ms"] = figures.visibleWaitMs;
    }
}
BENCHMARK(BM_TwoHundredLargePicturesScrolledAndLeft)->Unit(benchmark::kMillisecond)->Iterations(1);

}

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [] {
        const std::string feed = "a feed of 200 pictures of " + benchrow::figure(setting().megabytes(), " MB", 1);
        if (!worst.shown) {
            benchrow::printMissing(feed + " scrolled through and left: peak resident growth", "the rows in sight never showed their photos");
            return;
        }
        benchrow::printJudged(feed + " scrolled through and left: peak resident growth", "-", worst.peakGrowthMb, kPeakAimMb, " MB", 1);
        benchrow::printJudged(feed + ": the rows in sight at the end, until their photos show", "-", worst.visibleWaitMs, 0, " ms", 0);
    });
    return 0;
}

// The album picker over a pictures folder of 5,000 photos (1600 x 1200 JPEGs): opening it to its
// first painted frame (aim: under 200 ms), the same until every visible thumbnail has arrived
// from the workers, and a pick up to the next frame (aim: one frame, 16.7 ms), in wall time.
// Thumbnails start cold on every open.
#include "platform/devices/PhotoPickerController.h"
#include "platform/devices/PhotoThumbnails.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "bench/BenchRow.h"
#include "bench/PhotoJpeg.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace platform;

constexpr int kPhotos = 5000;

// The folder: one JPEG and 4,999 hard links to it under other names (listing opens each name).
struct PicturesFolder {
    PicturesFolder()
        : root(std::filesystem::temp_directory_path() / ("vq-bench-picker-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(root / "Pictures");
        Sandbox::setRoot(root / "data");
        const auto bytes = photoJpeg(1600, 1200, 30, 0.85);
        const auto first = root / "Pictures" / "IMG_0000.jpg";
        FILE* out = std::fopen(first.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        for (int i = 1; i < kPhotos; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, "Screenshot from 2024-05-01 %04d.jpg", i);
            std::filesystem::create_hard_link(first, root / "Pictures" / name);
        }
    }
    ~PicturesFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    std::filesystem::path root;
};

PicturesFolder& folder()
{
    static PicturesFolder instance;
    return instance;
}

struct OpenPicker {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PhotoPickerController> picker;
};

// What presenting the picker does: list the album, lay the grid out, paint the first frame.
OpenPicker openPicker()
{
    OpenPicker open;
    open.window = ui::Window::make(Screen::main().bounds());
    open.picker = std::make_shared<PhotoPickerController>(std::make_shared<PhotoLibrary>(folder().root / "Pictures"), 9);
    open.window->setRootViewController(ui::NavigationController::make(open.picker));
    open.window->makeKeyAndVisible();
    open.window->layoutIfNeeded();
    benchmark::DoNotOptimize(ViewRenderer::render(*open.window, Screen::main().scale()));
    return open;
}

void settle()
{
    RunLoop::main().runUntilIdle(60);
}

void BM_OpenToFirstFrame(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        PhotoThumbnails::clear();
        state.ResumeTiming();
        auto open = openPicker();
        state.PauseTiming();
        if (open.picker->assets().size() != std::size_t(kPhotos))
            state.SkipWithError("the album did not list every photo");
        settle();
        state.ResumeTiming();
    }
}

void BM_OpenUntilThumbnailsShow(benchmark::State& state)
{
    folder();
    for (auto _ : state) {
        state.PauseTiming();
        PhotoThumbnails::clear();
        state.ResumeTiming();
        auto open = openPicker();
        settle();
        open.window->layoutIfNeeded();
        benchmark::DoNotOptimize(ViewRenderer::render(*open.window, Screen::main().scale()));
    }
}

void BM_PickToNextFrame(benchmark::State& state)
{
    folder();
    auto open = openPicker();
    settle();
    int item = 0;
    for (auto _ : state) {
        open.picker->toggleItem(item % 8);
        RunLoop::main().pump();
        open.window->layoutIfNeeded();
        benchmark::DoNotOptimize(ViewRenderer::render(*open.window, Screen::main().scale()));
        ++item;
    }
    settle();
}

}

BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenUntilThumbnailsShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickToNextFrame)->Unit(benchmark::kMillisecond)->Iterations(50);

// Through the reporter, so BENCH_LOAD's busy threads run beside these figures as beside the others.
int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    const auto row = [&reporter](const char* measures, const char* name, double aim) {
        if (reporter.time(name) <= 0)
            benchrow::printMissing(measures, "not measured");
        else
            benchrow::printJudged(measures, "-", reporter.time(name), aim, " ms", 1);
    };
    row("album picker over 5,000 photos: opened to its first frame", "BM_OpenToFirstFrame", 200);
    row("album picker: opened until the visible thumbnails show", "BM_OpenUntilThumbnailsShow", 0);
    row("album picker: a pick to the next frame", "BM_PickToNextFrame", 16.7);
    return 0;
}

// The album picker over a pictures folder of 5,000 photos (1600 x 1200 JPEGs): opening it to its
// first painted frame (aim: under 200 ms), the same until every visible thumbnail has arrived
// from the workers, and a pick up to the next frame (aim: one frame, 16.7 ms), in wall time.
// Thumbnails start cold on every open. Then nine photos as a phone takes them (4032 x 3024) picked
// and handed back: the longest main-thread task from "完成" until they arrive (aim: one frame,
// 16.7 ms, in the main thread's own processor time).
#include "platform/devices/PhotoPickerController.h"
#include "platform/devices/PhotoThumbnails.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Screen.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "bench/BenchRow.h"
#include "bench/FrameTimes.h"
#include "bench/PhotoJpeg.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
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

// Nine phone photos: one JPEG and eight hard links to it.
struct PhoneFolder {
    PhoneFolder()
        : root(std::filesystem::temp_directory_path() / ("vq-bench-phone-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(root);
        const auto bytes = photoJpeg(4032, 3024, 30, 0.85);
        const auto first = root / "IMG_0.jpg";
        FILE* out = std::fopen(first.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
        for (int i = 1; i < kPhonePhotos; ++i)
            std::filesystem::create_hard_link(first, root / ("IMG_" + std::to_string(i) + ".jpg"));
    }
    ~PhoneFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }

    static constexpr int kPhonePhotos = 9;
    std::filesystem::path root;
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

struct PickFigures {
    double longestTaskCpuMs = 0;
    double longestTaskMs = 0;
    bool handedBack = true;
};

PickFigures& pickFigures()
{
    static PickFigures figures;
    return figures;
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

// "完成" on nine phone photos, then the main loop turned (a frame painted each turn) until the
// photos are handed back; "完成" and every turn of the loop timed on their own.
void BM_NinePhonePhotosPicked(benchmark::State& state)
{
    PhoneFolder phone;
    auto& worst = pickFigures();
    for (auto _ : state) {
        auto window = ui::Window::make(Screen::main().bounds());
        auto picker = std::make_shared<PhotoPickerController>(std::make_shared<PhotoLibrary>(phone.root), PhoneFolder::kPhonePhotos);
        window->setRootViewController(ui::NavigationController::make(picker));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        settle();
        for (int item = 0; item < PhoneFolder::kPhonePhotos; ++item)
            picker->toggleItem(item);
        settle();
        std::size_t handed = 0;
        bool done = false;
        picker->onDone = [&](std::vector<std::shared_ptr<const Image>> images) {
            handed = images.size();
            done = true;
        };
        auto measure = [&worst](const std::function<void()>& task) {
            const auto start = std::chrono::steady_clock::now();
            const double cpu = threadCpuMs();
            task();
            worst.longestTaskCpuMs = std::max(worst.longestTaskCpuMs, threadCpuMs() - cpu);
            worst.longestTaskMs = std::max(worst.longestTaskMs, millisecondsSince(start));
        };
        measure([&] { picker->done(); });
        const auto start = std::chrono::steady_clock::now();
        while (!done && millisecondsSince(start) < 60000) {
            measure([] { RunLoop::main().pump(); });
            // The frame is painted each turn but not counted: the whole window, where the display
            // repaints only what changed.
            window->layoutIfNeeded();
            benchmark::DoNotOptimize(ViewRenderer::render(*window, Screen::main().scale()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        worst.handedBack = worst.handedBack && done && handed == std::size_t(PhoneFolder::kPhonePhotos);
        state.counters["longest_task_cpu_ms"] = worst.longestTaskCpuMs;
        window.reset();
        picker.reset();
        settle();
    }
}

}

BENCHMARK(BM_OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OpenUntilThumbnailsShow)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PickToNextFrame)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_NinePhonePhotosPicked)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    const auto& picked = pickFigures();
    if (!picked.handedBack || picked.longestTaskCpuMs <= 0) {
        benchrow::printMissing("album picker: nine 4032 x 3024 photos picked: longest main-thread task", "not handed back");
    } else {
        // Judged on the main thread's own processor time, as the feed's phone photos are.
        benchrow::print("album picker: nine 4032 x 3024 photos picked: longest main-thread task (CPU)", "-",
            benchrow::figure(picked.longestTaskCpuMs, " ms (", 1) + benchrow::figure(picked.longestTaskMs, " wall)", 1),
            benchrow::aim(16.7, " ms"), benchrow::verdict(picked.longestTaskCpuMs < 16.7));
    }
    return 0;
}

// Frames of the desktop window while the mouse drags a 200-moment class-circle feed: 120 drag
// steps sent through the X server (XTest), each timed from the step sent until the window has
// shown its frame (SDL's event reading, the touch, the paint, the present), at scale 2. Against the floor of
// showing a prepared full frame of the same size. Prints the median and the 99th percentile
// frame time, and beside it the main thread's own CPU time per frame; aim: median at most 8 ms,
// p99 at most 16.7 ms. With BENCH_LOAD the p99 is judged in the main thread's CPU time: eight busy
// threads on eight cores take turns from the client that are the machine's, not its frames'. On the
// desktop's display or, without one, a private Xvfb.
#include "platform/display/DesktopWindow.h"
#include "platform/display/PrivateDisplay.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "bench/BenchLoad.h"
#include "bench/FeedFixture.h"
#include "bench/FrameTimes.h"
#include "bench/PreparedFrames.h"
#include "bench/RatioReporter.h"
#include "bench/WindowLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/XTestWheel.h"
// Xlib's macro would take the name of the table's separator style below.
#undef None

namespace {

using namespace platform;
using namespace feedbench;

constexpr int kDragSteps = 120;

using Frames = FrameTimes;

Frames g_feedFrames;
Frames g_feedFramesCpu;
Frames g_floorFrames;

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct WindowedFeed {
    WindowedFeed()
    {
        std::string why;
        display = display::DesktopWindow::open({{kWidth, kHeight}, kScale, {}}, why);
        if (!display) {
            std::fprintf(stderr, "no window: %s\n", why.c_str());
            return;
        }
        feed = std::make_shared<Feed>(setting().held);
        table = ui::TableView::make({0, 0, kWidth, kHeight}, ui::TableView::Style::Grouped);
        table->setSeparatorStyle(ui::TableView::SeparatorStyle::None);
        table->registerCell("cell", [](const std::string&) { return vq::ClassNewsTableViewCell::initWithNibname("cell"); });
        table->setDataSource(feed);
        table->setDelegate(feed);
        auto root = ui::ViewController::make();
        root->view()->addSubview(table);
        window = ui::Window::make({0, 0, kWidth, kHeight});
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        table->reloadData();
        window->layoutIfNeeded();
        display->present();
        // The loop's event source, as in the client: it reads the X input and paints the frames.
        RunLoop::main().setEventSource(display.get());
    }

    std::unique_ptr<display::DesktopWindow> display;
    std::shared_ptr<Feed> feed;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<ui::Window> window;
};

WindowedFeed& windowed()
{
    static WindowedFeed instance;
    return instance;
}

// One drag up the feed: each step moves the pointer 6 pixels (3 points) through the X server once
// the display's interval since the last frame has passed (so the step's frame is due at once), and
// is timed until the window has shown that frame, by the window's own record of it.
void BM_DragFeedFrames(benchmark::State& state)
{
    auto& w = windowed();
    if (!w.display) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        w.table->setContentOffset({0, 0});
        vqbench::runWindowUntil([] { return false; }, 0.2);
        auto pointer = XTestWheel::overWindow(0.92);
        if (!pointer) {
            state.SkipWithError("no XTest on the display");
            return;
        }
        pointer->press(true);
        // Past the touch's slop first: until the drag has begun, a move changes nothing on screen.
        for (int step = 0; step < 4; ++step) {
            pointer->moveBy(0, -6);
            vqbench::runWindowUntil([] { return false; }, 0.05);
        }
        for (int step = 1; step <= kDragSteps; ++step) {
            const auto shownBefore = w.display->lastFrameShown();
            vqbench::runWindowUntil([&] { return std::chrono::steady_clock::now() - w.display->lastFrameShown() > std::chrono::microseconds(17000); }, 1);
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMilliseconds();
            pointer->moveBy(0, -6);
            if (!vqbench::runWindowUntil([&] { return w.display->lastFrameShown() > start && w.display->lastFrameShown() != shownBefore; }, 2)) {
                pointer->press(false);
                state.SkipWithError("a drag step showed no frame");
                return;
            }
            g_feedFrames.milliseconds.push_back(std::chrono::duration<double, std::milli>(w.display->lastFrameShown() - start).count());
            g_feedFramesCpu.milliseconds.push_back(threadCpuMilliseconds() - cpuStart);
        }
        pointer->press(false);
        vqbench::runWindowUntil([] { return false; }, 0.2);
    }
    state.SetItemsProcessed(state.iterations() * kDragSteps);
}

// The floor: the same number of frames, each a prepared full frame shown again.
void BM_ShowPreparedFrames(benchmark::State& state)
{
    showPreparedFrames(state, windowed().display.get(), kDragSteps, g_floorFrames);
}

}

BENCHMARK(BM_ShowPreparedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragFeedFrames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    constexpr const char* kRow = "window: 120 drag frames of a 200-moment feed at scale 2, median / p99";
    // Before any thread: the private display forks.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        const auto own = display::startPrivateDisplay();
        if (!own) {
            std::fprintf(stderr, "bench_window_frames: no display and no Xvfb\n");
            benchrow::printMissing(kRow, "no display");
            return 1;
        }
        setenv("DISPLAY", own->c_str(), 1);
    }
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    reporter.printRatio("", "BM_DragFeedFrames", "BM_ShowPreparedFrames", "120 painted frames vs 120 shown ones", 0);
    const double median = g_feedFrames.percentile(0.5);
    const double p99 = g_feedFrames.percentile(0.99);
    const double cpuMedian = g_feedFramesCpu.percentile(0.5);
    const double cpuP99 = g_feedFramesCpu.percentile(0.99);
    const double floor = g_floorFrames.percentile(0.5);
    const double floorP99 = g_floorFrames.percentile(0.99);
    const bool loaded = BenchLoad::requested() > 0;
    const bool ok = median <= 8 && (loaded ? cpuP99 : p99) <= 16.7;
    std::printf("%-28s median %.2f ms (aim 8) p99 %.2f ms (aim 16.7%s); main thread CPU median %.2f ms, p99 %.2f ms; floor median %.3f ms, "
                "p99 %.3f ms; ratio %.1fx %s\n",
                "frame time at scale 2", median, p99, loaded ? " in CPU time, loaded" : "", cpuMedian, cpuP99, floor, floorP99,
                floor > 0 ? median / floor : 0.0, ok ? "ok" : "OVER");
    if (g_feedFrames.milliseconds.empty())
        benchrow::printMissing(kRow, "not measured");
    else
        benchrow::print(kRow, benchrow::figure(floor, " ms", 2) + " / " + benchrow::figure(floorP99, " ms", 2) + " a prepared frame",
            benchrow::figure(median, " ms") + " / " + benchrow::figure(p99, " ms") + " (main thread CPU " + benchrow::figure(cpuMedian, "")
                + " / " + benchrow::figure(cpuP99, " ms") + ")",
            loaded ? "8 ms / 16.7 ms CPU" : "8 ms / 16.7 ms", benchrow::verdict(ok));
    return 0;
}

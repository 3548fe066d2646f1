// Frames of the desktop window while the wheel scrolls a long article (the stand-in's
// long-article page, about eight screens) in a web view filling the window, at scale 2: each of
// 120 wheel notches goes in through the X server (XTest, the pointer over the window), after ten
// not counted, and the client's own run loop runs, as in the client, until the frame with the
// engine's repaint is shown. Once with each notch at any
// moment of the display's frame, once with each notch as the frame before it is shown. Each notch is split in three:
// the wheel event to the engine's repaint notice, the notice to our copy of its pixels (the
// frame's paint starting), the copy to the frame shown. Aim: notch to shown frame median at most
// 16.7 ms, p99 at most 33 ms; the frame (paint + present) p99 at most 16.7 ms. A notch sent as the
// frame before is shown waits out the display's next interval by its nature: its median is held
// to one display interval plus the floor's frame, its p99 to two plus that frame. The floor:
// showing a prepared full frame. Runs on the desktop's display or a private Xvfb; BENCH_LOAD=N
// keeps N other threads busy meanwhile.
#include "bench/BenchRow.h"
#include "bench/BrowserBench.h"
#include "bench/FrameTimes.h"
#include "bench/PreparedFrames.h"
#include "bench/RatioReporter.h"

#include "platform/display/DesktopWindow.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/web/BrowserSession.h"
#include "platform/web/WebEngineWebKit.h"
#include "server/StandInServer.h"

#include <gtk/gtk.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/XTestWheel.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kNotches = 120;
// Notches before those counted: the first meet the engine's and the server's cold paths.
constexpr int kWarmUpNotches = 10;
constexpr double kWidth = 375, kHeight = 667, kScale = 2;

using Clock = std::chrono::steady_clock;

// Where the time of the notches of one way of turning the wheel went.
struct NotchSplit {
    FrameTimes notchToPixels;
    FrameTimes notchToNotice;
    FrameTimes noticeToCopy;
    FrameTimes copyToShown;
    FrameTimes notchToShown;
};

// A wheel turned on and on: each notch comes as the frame of the one before is shown, so the
// next frame can come no sooner than the display's rate allows.
NotchSplit g_asFramesShow;
// Single notches at any moment of the display's frame: each comes 0 to 16 ms after the last
// frame, spread evenly over the notches.
NotchSplit g_anyMoment;
FrameTimes g_floorFrames;

// The engine with the moments its repaint notice reaches the web view and our frame starts
// copying its pixels noted.
class TimedEngine : public web::WebEngineWebKit {
public:
    void setEvents(Events events) override
    {
        events.needsDisplay = [this, needsDisplay = std::move(events.needsDisplay)] {
            if (noticed == Clock::time_point{})
                noticed = Clock::now();
            if (needsDisplay)
                needsDisplay();
        };
        web::WebEngineWebKit::setEvents(std::move(events));
    }
    void paint(GraphicsContext& context, Size size) override
    {
        copied = Clock::now();
        web::WebEngineWebKit::paint(context, size);
    }
    // The first notice since the last notch went in.
    Clock::time_point noticed{};
    Clock::time_point copied{};
};

struct WindowedArticle {
    std::unique_ptr<display::DesktopWindow> display;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::WebView> webView;
    TimedEngine* engine = nullptr;
    // The first time since the last notch that the engine handed its new pixels to the toolkit
    // (the engine's view is told before the window holding it, which tells the web view).
    Clock::time_point pixelsIn{};
};

WindowedArticle& windowed()
{
    static WindowedArticle instance;
    return instance;
}

void notePixelsIn(GdkWindow*, cairo_region_t*)
{
    auto& w = windowed();
    if (w.pixelsIn == Clock::time_point{})
        w.pixelsIn = Clock::now();
}

bool openArticle(const std::string& address)
{
    auto& w = windowed();
    std::string why;
    w.display = display::DesktopWindow::open({{kWidth, kHeight}, kScale, {}}, why);
    if (!w.display) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return false;
    }
    RunLoop::main().setEventSource(w.display.get());
    auto root = ui::ViewController::make();
    w.window = ui::Window::make({0, 0, kWidth, kHeight});
    w.window->setRootViewController(root);
    w.window->makeKeyAndVisible();
    root->view()->setFrame({0, 0, kWidth, kHeight});
    if (!web::BrowserSession::start())
        return false;
    auto engine = std::make_unique<TimedEngine>();
    w.engine = engine.get();
    w.webView = ui::WebView::make({0, 0, kWidth, kHeight}, std::move(engine));
    root->view()->addSubview(w.webView);
    w.window->layoutIfNeeded();
    // The engine holds its toplevel's handler: the view's own window is told first.
    gdk_window_set_invalidate_handler(gtk_widget_get_window(GTK_WIDGET(w.engine->webView())), notePixelsIn);
    HttpRequest request;
    request.url = address;
    w.webView->loadRequest(request);
    auto& loop = RunLoop::main();
    if (!loop.runUntil([&] { return !w.webView->isLoading() && !w.webView->url().empty(); }, 30))
        return false;
    // The pictures decoded and painted before the first notch.
    loop.runUntil([] { return false; }, 1);
    w.display->present();
    return true;
}

// The wheel, through the X server over the window.
std::unique_ptr<XTestWheel> g_wheel;

struct Turns {
    Clock::time_point deadline;
    bool shown = false;
};

// Ends the client's loop once the frame after the engine's repaint is shown, or at the deadline.
gboolean checkShown(gpointer data)
{
    auto& turns = *static_cast<Turns*>(data);
    const auto& w = windowed();
    turns.shown = w.engine->noticed != Clock::time_point{} && w.engine->copied > w.engine->noticed && w.display->lastFrameShown() > w.engine->copied;
    if (turns.shown || Clock::now() >= turns.deadline) {
        RunLoop::main().stop();
        return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
}

double milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_WheelArticleFrames(benchmark::State& state)
{
    auto& w = windowed();
    if (!w.webView) {
        state.SkipWithError("the article did not load");
        return;
    }
    const bool spread = state.range(0) != 0;
    auto& split = spread ? g_anyMoment : g_asFramesShow;
    int direction = -1;
    int missed = 0;
    for (auto _ : state) {
        for (int notch = -kWarmUpNotches; notch < kNotches; ++notch) {
            if (spread) {
                // The loop runs meanwhile, as it would between a parent's notches.
                Turns idle{Clock::now() + std::chrono::milliseconds(((notch + kWarmUpNotches) * 7) % 17)};
                g_timeout_add(1, [](gpointer data) -> gboolean {
                    if (Clock::now() < static_cast<Turns*>(data)->deadline)
                        return G_SOURCE_CONTINUE;
                    RunLoop::main().stop();
                    return G_SOURCE_REMOVE;
                }, &idle);
                RunLoop::main().run();
            }
            w.engine->noticed = {};
            w.pixelsIn = {};
            const auto sent = Clock::now();
            g_wheel->notch(direction);
            Turns turns{sent + std::chrono::milliseconds(500)};
            g_timeout_add(1, checkShown, &turns);
            RunLoop::main().run();
            // At either end of the page a notch moves nothing: the wheel turns the other way.
            if (!turns.shown) {
                if (++missed > 2) {
                    state.SkipWithError("notches in both directions showed no repaint of the engine");
                    return;
                }
                direction = -direction;
                --notch;
                continue;
            }
            missed = 0;
            if (notch < 0)
                continue;
            if (w.pixelsIn != Clock::time_point{})
                split.notchToPixels.milliseconds.push_back(milliseconds(sent, w.pixelsIn));
            split.notchToNotice.milliseconds.push_back(milliseconds(sent, w.engine->noticed));
            split.noticeToCopy.milliseconds.push_back(milliseconds(w.engine->noticed, w.engine->copied));
            split.copyToShown.milliseconds.push_back(milliseconds(w.engine->copied, w.display->lastFrameShown()));
            split.notchToShown.milliseconds.push_back(milliseconds(sent, w.display->lastFrameShown()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotches);
}

void BM_ShowPreparedFrames(benchmark::State& state)
{
    showPreparedFrames(state, windowed().display.get(), kNotches, g_floorFrames);
}

void printTimes(const char* what, const FrameTimes& times, const char* aim)
{
    std::printf("%-34s median %6.2f ms  p99 %6.2f ms  %s\n", what, times.percentile(0.5), times.percentile(0.99), aim);
}

BENCHMARK(BM_ShowPreparedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelArticleFrames)->ArgName("anyMoment")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The split of one way of turning the wheel and its row. `waited` is what the way itself adds to
// the aims of one and two display intervals: nothing for notches at any moment; for a notch sent
// as the frame before is shown, which waits out the display's next interval by its nature, the
// floor's frame (its median is held to one interval plus that frame).
void printSplit(const char* row, const char* how, const NotchSplit& split, double waited)
{
    constexpr double kMedianAim = 16.7, kTailAim = 33, kFrameAim = 16.7;
    const double median = split.notchToShown.percentile(0.5), tail = split.notchToShown.percentile(0.99);
    const double frame = split.copyToShown.percentile(0.99);
    const bool ok = median <= kMedianAim + waited && tail <= kTailAim + waited && frame <= kFrameAim;
    char aim[96];
    std::snprintf(aim, sizeof aim, "(aim median %.1f, p99 %.1f)", kMedianAim + waited, kTailAim + waited);
    std::printf("%s, %zu notches:\n", how, split.notchToShown.milliseconds.size());
    printTimes("notch to the engine's pixels in", split.notchToPixels, "");
    printTimes("notch to the engine's notice", split.notchToNotice, "");
    printTimes("notice to our copy of its pixels", split.noticeToCopy, "");
    printTimes("copy to the frame shown", split.copyToShown, "(aim p99 16.7)");
    printTimes("notch to the frame shown", split.notchToShown, aim);
    std::printf("%s\n", ok ? "ok" : "OVER");
    if (split.notchToShown.milliseconds.empty())
        return benchrow::printMissing(row, "not measured");
    benchrow::print(row, benchrow::figure(g_floorFrames.percentile(0.5), " ms", 2) + " a prepared frame",
        benchrow::figure(median, "") + " / " + benchrow::figure(tail, "") + " ms; frame p99 " + benchrow::figure(frame, " ms", 1),
        benchrow::figure(kMedianAim + waited, "", 1) + " / " + benchrow::figure(kTailAim + waited, "", 1) + " ms; 16.7 ms",
        benchrow::verdict(ok));
}

}

int main(int argc, char** argv)
{
    // First, as the client's own main: the loop's thread takes short turns, and so do the
    // processes started from it (the private display, the engine's web and network processes).
    RunLoop::main().bindToCurrentThread();
    if (!browserbench::useDisplay()) {
        std::fprintf(stderr, "bench_web_scroll: no X display and no Xvfb\n");
        return 1;
    }
    Log::setSink([](const std::string&) {});
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    if (!server.start(0) || !openArticle(server.baseUrl() + "/pages/long-article.html")) {
        std::fprintf(stderr, "bench_web_scroll: the long article did not load\n");
        return 1;
    }
    g_wheel = XTestWheel::overWindow();
    if (!g_wheel) {
        std::fprintf(stderr, "bench_web_scroll: the display has no XTest to turn the wheel with\n");
        return 1;
    }
    // The pointer's move reaches the window before the first notch.
    RunLoop::main().runUntil([] { return false; }, 0.2);
    // The reporter keeps BENCH_LOAD's threads busy while the benchmarks run.
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("web wheel scroll at scale 2; frame floor median %.3f ms\n", g_floorFrames.percentile(0.5));
    printSplit("web: wheel notch on a long article to the frame shown, median / p99, any moment of the frame",
        "notches at any moment of the display's frame", g_anyMoment, 0);
    printSplit("web: wheel notch to the frame shown, median / p99, each as the frame before is shown",
        "each notch as the frame before is shown (never sooner than the display's rate)", g_asFramesShow,
        g_floorFrames.percentile(0.5));
    auto& w = windowed();
    RunLoop::main().setEventSource(nullptr);
    w.webView.reset();
    w.window.reset();
    g_wheel.reset();
    w.display.reset();
    server.stop();
    return 0;
}

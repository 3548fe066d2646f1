// Frames of the desktop window while the wheel scrolls a long article (the stand-in's
// long-article page, about eight screens) in a web view filling the window, at scale 2: each of
// 120 wheel notches goes in as a desktop wheel event through the window's input path, the page's
// engine scrolls and repaints, and the frame is painted and shown (paint + present, timed as the
// window frame benchmark times its frames). Against the floor of showing a prepared full frame.
// Aim: median at most 8 ms, p99 at most 16.7 ms. Also prints how long the engine took from the
// notch to its repainted pixels. Runs on the desktop's display or a private Xvfb.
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
#include "platform/web/WebEngineWebKit.h"
#include "server/StandInServer.h"

#include <SDL.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kNotches = 120;
constexpr double kWidth = 375, kHeight = 667, kScale = 2;

using Frames = FrameTimes;

Frames g_scrollFrames;
Frames g_floorFrames;
Frames g_engineLatency;

struct WindowedArticle {
    std::unique_ptr<display::DesktopWindow> display;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::WebView> webView;
    int damages = 0;
};

WindowedArticle& windowed()
{
    static WindowedArticle instance;
    return instance;
}

void countDamage(GtkWidget*, GdkEvent*, int* damages) { ++*damages; }

bool openArticle(const std::string& address)
{
    auto& w = windowed();
    std::string why;
    w.display = display::DesktopWindow::open({{kWidth, kHeight}, kScale, {}}, why);
    if (!w.display) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return false;
    }
    auto root = ui::ViewController::make();
    w.window = ui::Window::make({0, 0, kWidth, kHeight});
    w.window->setRootViewController(root);
    w.window->makeKeyAndVisible();
    root->view()->setFrame({0, 0, kWidth, kHeight});
    w.webView = ui::WebView::make({0, 0, kWidth, kHeight});
    root->view()->addSubview(w.webView);
    w.window->layoutIfNeeded();
    auto* engine = dynamic_cast<web::WebEngineWebKit*>(&w.webView->engine());
    if (!engine)
        return false;
    g_signal_connect(gtk_widget_get_toplevel(GTK_WIDGET(engine->webView())), "damage-event", G_CALLBACK(countDamage), &w.damages);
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

// One notch of the wheel as the desktop delivers it (negative: down the page).
void pushWheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.preciseY = static_cast<float>(notches);
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void BM_WheelArticleFrames(benchmark::State& state)
{
    auto& w = windowed();
    if (!w.webView) {
        state.SkipWithError("the article did not load");
        return;
    }
    auto& loop = RunLoop::main();
    int direction = -1;
    for (auto _ : state) {
        for (int notch = 0; notch < kNotches; ++notch) {
            const int before = w.damages;
            const auto sent = std::chrono::steady_clock::now();
            pushWheel(direction);
            w.display->dispatchEvents();
            // At either end of the page a notch moves nothing: the wheel turns the other way.
            if (!loop.runUntil([&] { return w.damages > before; }, 0.5)) {
                direction = -direction;
                --notch;
                continue;
            }
            // The engine's repaint of a scroll comes in several damages: the frame takes them all.
            loop.pump();
            const auto start = std::chrono::steady_clock::now();
            g_engineLatency.milliseconds.push_back(std::chrono::duration<double, std::milli>(start - sent).count());
            w.display->present();
            g_scrollFrames.milliseconds.push_back(millisecondsSince(start));
        }
    }
    state.SetItemsProcessed(state.iterations() * kNotches);
}

void BM_ShowPreparedFrames(benchmark::State& state)
{
    showPreparedFrames(state, windowed().display.get(), kNotches, g_floorFrames);
}

BENCHMARK(BM_ShowPreparedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelArticleFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}

int main(int argc, char** argv)
{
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
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    const double median = g_scrollFrames.percentile(0.5);
    const double p99 = g_scrollFrames.percentile(0.99);
    const double floor = g_floorFrames.percentile(0.5);
    std::printf("%-28s median %.2f ms (aim 8) p99 %.2f ms (aim 16.7); floor median %.3f ms; %zu frames %s\n",
        "web scroll frame at scale 2", median, p99, floor, g_scrollFrames.milliseconds.size(),
        median <= 8 && p99 <= 16.7 ? "ok" : "OVER");
    std::printf("%-28s median %.2f ms p99 %.2f ms (reported, no aim)\n", "notch to engine repaint",
        g_engineLatency.percentile(0.5), g_engineLatency.percentile(0.99));
    auto& w = windowed();
    w.webView.reset();
    w.window.reset();
    w.display.reset();
    server.stop();
    return 0;
}

// An article from the tap on its card to its first painted frame: in the client (the discover
// screen in the desktop window at scale 2, the card tapped through the window's pointer path, until
// the article screen's web view has the article's text in its pixels and that frame is shown),
// against a bare WebKitGTK program (a web view in an offscreen window loading the same address and
// taking its first snapshot). Aim: 1.5x. Both make a new web view for the article, as the client
// does for each article it opens, and both join the warm web process of the same context: a view
// that started a process of its own would time the process start. Then the resident memory of this client and its WebKit
// processes with the discover page alone and after ten pages opened that way, what ten pages
// leave behind being the difference. Runs on the desktop's display or a private Xvfb.
#include "bench/BenchRow.h"
#include "bench/BrowserBench.h"
#include "bench/RatioReporter.h"
#include "bench/SignedInDataFolder.h"

#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverViewController.h"
#include "platform/display/DesktopWindow.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/testing/PageElements.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngineWebKit.h"
#include "server/StandInServer.h"
#include "shell/MainNavigationViewController.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr const char* kCard = "#article-3101";
constexpr double kLimitSeconds = 30;

struct Client {
    std::unique_ptr<display::DesktopWindow> display;
    std::unique_ptr<display::InputTranslator> input;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::shared_ptr<vq::DiscoverViewController> discover;
    std::string articleAddress;
};

Client& client()
{
    static Client state;
    return state;
}

// Whether the engine's own pixels hold ink (the page's text) in a band across the top of its page.
bool pagePainted(ui::WebView& view)
{
    auto* engine = dynamic_cast<web::WebEngineWebKit*>(&view.engine());
    if (!engine)
        return false;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(engine->webView()));
    cairo_surface_t* surface = gtk_offscreen_window_get_surface(GTK_OFFSCREEN_WINDOW(toplevel));
    if (!surface)
        return false;
    const int width = gtk_widget_get_allocated_width(toplevel);
    const int height = std::min(gtk_widget_get_allocated_height(toplevel), 240);
    if (width <= 1 || height <= 1)
        return false;
    cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(band);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(band);
    const auto* data = cairo_image_surface_get_data(band);
    const int stride = cairo_image_surface_get_stride(band);
    bool ink = false;
    for (int y = 0; y < height && !ink; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width && !ink; ++x) {
            const auto pixel = row[x];
            ink = ((pixel >> 16) & 0xff) < 96 && ((pixel >> 8) & 0xff) < 96 && (pixel & 0xff) < 96;
        }
    }
    cairo_surface_destroy(band);
    return ink;
}

bool openDiscover()
{
    auto& c = client();
    std::string why;
    c.display = display::DesktopWindow::open({{375, 667}, 2, {}}, why);
    if (!c.display) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return false;
    }
    c.discover = vq::DiscoverViewController::make();
    c.navigation = vq::MainNavigationViewController::make(c.discover);
    c.window = ui::Window::make({0, 0, 375, 667});
    c.window->setRootViewController(c.navigation);
    c.window->makeKeyAndVisible();
    c.input = std::make_unique<display::InputTranslator>(c.window);
    c.window->layoutIfNeeded();
    auto& loop = RunLoop::main();
    auto webView = c.discover->webView();
    if (!loop.runUntil([&] { return !webView->isLoading() && !webView->url().empty() && pagePainted(*webView); }, kLimitSeconds))
        return false;
    c.display->present();
    return true;
}

// One tap on the card to the shown frame of the article; false when it did not open.
bool tapToArticle()
{
    auto& c = client();
    auto& loop = RunLoop::main();
    const auto card = testing::pageElementCenter(*c.discover->webView(), kCard);
    if (!card)
        return false;
    c.input->buttonDown(*card);
    c.input->buttonUp(*card);
    std::shared_ptr<vq::DiscoverDetailViewController> article;
    const bool painted = loop.runUntil([&] {
        article = std::dynamic_pointer_cast<vq::DiscoverDetailViewController>(c.navigation->viewControllers().back());
        if (!article)
            return false;
        auto webView = article->webView();
        return !webView->isLoading() && !webView->url().empty() && pagePainted(*webView);
    }, kLimitSeconds);
    if (!painted)
        return false;
    c.display->present();
    c.articleAddress = article->webView()->url();
    return true;
}

void backToDiscover()
{
    auto& c = client();
    // The article's screen can paint before its push has finished sliding in, and the window takes
    // no touches until it has: the next tap would land in that time and open nothing. A parent's
    // back tap waits for it the same way.
    RunLoop::main().runUntil([] { return !ui::Application::sharedApplication().isIgnoringInteractionEvents(); }, kLimitSeconds);
    c.navigation->popToRootViewController(false);
    // The discover page steps back from a link's page should one have loaded there: it is home
    // again, at rest, before the next tap.
    auto webView = c.discover->webView();
    RunLoop::main().runUntil([&] { return !webView->isLoading(); }, kLimitSeconds);
    RunLoop::main().runUntilIdle(2);
}

void BM_ClientArticleTapToFrame(benchmark::State& state)
{
    if (!client().discover && !openDiscover()) {
        state.SkipWithError("the discover page did not load");
        return;
    }
    for (auto _ : state) {
        if (!tapToArticle()) {
            state.SkipWithError("the article did not open");
            return;
        }
        state.PauseTiming();
        backToDiscover();
        state.ResumeTiming();
    }
}

// The bare program: a new offscreen web view joined to a warm view of the same context, the
// address loaded, its first snapshot taken; the seconds that took (0: no snapshot). The window
// is destroyed after the time is taken.
double bareSnapshotSeconds(const std::string& address)
{
    const auto start = std::chrono::steady_clock::now();
    GtkWidget* window = gtk_offscreen_window_new();
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", web::BrowserSession::warmView(), "settings", settings, nullptr));
    g_object_unref(settings);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_set_size_request(GTK_WIDGET(view), 750, 1334 - 128);
    webkit_web_view_set_zoom_level(view, 2);
    gtk_widget_show_all(window);
    struct Progress {
        bool finished = false;
        bool snapped = false;
    } progress;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView* v, WebKitLoadEvent event, Progress* p) {
        if (event != WEBKIT_LOAD_FINISHED || p->finished)
            return;
        p->finished = true;
        webkit_web_view_get_snapshot(v, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                if (cairo_surface_t* shot = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr))
                    cairo_surface_destroy(shot);
                static_cast<Progress*>(data)->snapped = true;
            },
            p);
    }), &progress);
    webkit_web_view_load_uri(view, address.c_str());
    const bool snapped = RunLoop::main().runUntil([&] { return progress.snapped; }, kLimitSeconds);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gtk_widget_destroy(window);
    RunLoop::main().runUntilIdle(2);
    return snapped ? seconds : 0;
}

// The client's tap to the article's first frame; the seconds that took (0: it did not open). Back
// on the discover page at rest afterwards, untimed.
double clientTapSeconds()
{
    const auto start = std::chrono::steady_clock::now();
    const bool opened = tapToArticle();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (opened)
        backToDiscover();
    return opened ? seconds : 0;
}

void BM_BareWebKitArticleSnapshot(benchmark::State& state)
{
    const std::string address = client().articleAddress;
    if (address.empty()) {
        state.SkipWithError("no article address (the client's run did not happen)");
        return;
    }
    for (auto _ : state) {
        const double seconds = bareSnapshotSeconds(address);
        if (seconds <= 0) {
            state.SkipWithError("the bare web view took no snapshot");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_ClientArticleTapToFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_BareWebKitArticleSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

// The resident memory of this client and its WebKit processes (VmRSS summed), each process's
// part by kind, and beside it the proportional share (each shared page divided among the
// processes that map it, so what several map counts once). Returns the summed MB.
double printMemory(const char* moment)
{
    long self = 0, webkit = 0, proportional = 0;
    int processes = 0;
    const auto tree = browserbench::processTree(getpid());
    for (const auto& [pid, info] : tree) {
        if (pid == getpid())
            self = info.residentKilobytes;
        // A web process that has just ended holds nothing until it is reaped.
        else if (browserbench::isWebKitProcess(info.name) && info.residentKilobytes > 0) {
            webkit += info.residentKilobytes;
            ++processes;
        }
        else
            continue;
        proportional += browserbench::proportionalKilobytes(pid);
    }
    std::printf("%-28s %.1f MB (client %.1f MB + %d WebKit processes %.1f MB) %s; proportional %.1f MB\n", "resident memory",
        (self + webkit) / 1024.0, self / 1024.0, processes, webkit / 1024.0, moment, proportional / 1024.0);
    for (const auto& [pid, info] : tree) {
        if (pid == getpid() || (browserbench::isWebKitProcess(info.name) && info.residentKilobytes > 0))
            std::printf("  %-16s %6.1f MB: own %6.1f, files %6.1f, shared %6.1f\n", info.name.c_str(), info.residentKilobytes / 1024.0,
                info.anonymousKilobytes / 1024.0, info.fileKilobytes / 1024.0, info.sharedKilobytes / 1024.0);
    }
    return (self + webkit) / 1024.0;
}

// The client's memory with its WebKit processes, once ten articles were opened and left.
void printMemoryAfterTenPages()
{
    constexpr const char* kRow = "web: resident memory of the client and its WebKit processes after ten articles";
    // What the client and its engine took before the web process was shared.
    constexpr double kBoundMb = 468;
    if (!client().discover)
        return benchrow::printMissing(kRow, "not measured");
    // The discover page's article cards, in its order, over and over.
    std::vector<std::string> cards;
    std::istringstream ids(platform::testing::pageAnswer(*client().discover->webView(), 
        "Array.from(document.querySelectorAll('a.card')).map(function (a) { return a.id; }).join(' ')"));
    for (std::string id; ids >> id;)
        cards.push_back("#" + id);
    if (cards.empty())
        return benchrow::printMissing(kRow, "not measured");
    const double discoverOnly = printMemory("with the discover page only");
    int opened = 0;
    for (std::size_t tried = 0; tried < 20 && opened < 10; ++tried) {
        const std::string& card = cards[tried % cards.size()];
        auto& c = client();
        const auto at = testing::pageElementCenter(*c.discover->webView(), card);
        if (!at)
            continue;
        c.input->buttonDown(*at);
        c.input->buttonUp(*at);
        std::shared_ptr<vq::DiscoverDetailViewController> article;
        if (RunLoop::main().runUntil([&] {
                article = std::dynamic_pointer_cast<vq::DiscoverDetailViewController>(c.navigation->viewControllers().back());
                return article && !article->webView()->isLoading() && !article->webView()->url().empty();
            }, 10))
            ++opened;
        else
            std::fprintf(stderr, "bench_web_article: %s did not open (%zu screens, at %.0f,%.0f, article %s)\n", card.c_str(),
                c.navigation->viewControllers().size(), at->x, at->y, article ? article->webView()->url().c_str() : "none");
        article.reset();
        backToDiscover();
    }
    RunLoop::main().runUntilIdle(2);
    const double afterTen = printMemory(("after " + std::to_string(opened) + " pages").c_str());
    if (opened < 10)
        return benchrow::printMissing(kRow, "only " + std::to_string(opened) + " articles opened");
    std::printf("%-28s %.0f MB with the discover page only, %.0f MB after ten articles\n", "ten articles", discoverOnly, afterTen);
    benchrow::print(kRow, "-", benchrow::figure(afterTen, " MB", 0),
        benchrow::aim(kBoundMb, " MB"), benchrow::verdict(afterTen <= kBoundMb));
}

}

int main(int argc, char** argv)
{
    // First, as the client's own main: the loop's thread takes short turns, and so do the
    // processes started from it (the private display, the engine's web and network processes).
    RunLoop::main().bindToCurrentThread();
    if (!browserbench::useDisplay()) {
        std::fprintf(stderr, "bench_web_article: no X display and no Xvfb\n");
        return 1;
    }
    Log::setSink([](const std::string&) {});
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    SignedInDataFolder data("vq-web-article");
    if (!server.start(0) || !data.prepare(server.baseUrl(), server)) {
        std::fprintf(stderr, "bench_web_article: could not set up the server and the data folder\n");
        return 1;
    }
    vq::saveUserDefault(platform::Value(true), vq::kUserDefaultNetworkState);
    RatioReporter reporter;
    // Then a tap in the client and a bare view's load in turn, so the rest of the machine's load
    // falls on both alike.
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        constexpr const char* kArticleRow = "web: card tap to the article's first frame / bare WebKitGTK view";
        if (reporter.ratio("BM_ClientArticleTapToFrame", "BM_BareWebKitArticleSnapshot") <= 0) {
            benchrow::printMissing(kArticleRow, "not measured");
            return;
        }
        const std::string address = client().articleAddress;
        PairedRatio::print(kArticleRow, "BM_ClientArticleTapToFrame",
            PairedRatio::measureTimed(clientTapSeconds, [&address] { return bareSnapshotSeconds(address); }, 11),
            "a bare WebKitGTK view in the warm web process loading the article and taking its first snapshot", 1.5);
    });
    printMemoryAfterTenPages();
    auto& c = client();
    c.discover.reset();
    c.navigation.reset();
    c.input.reset();
    c.window.reset();
    c.display.reset();
    server.stop();
    return 0;
}

// A flood of pushes while the window runs: the client signed in on its tab shell in the desktop
// window, polling the stand-in's push channel as it does against a real server, while 5,000 pushes
// for the child are sent (as fast as the channel takes them: it keeps at most 256 waiting for one
// device). Something on screen changes every frame, as an animation does, so the window has a
// frame to show every 16.7 ms; the row is the longest gap between two frames shown from the first
// push sent until the client has handled the last (aim 50 ms). A wall-clock row with no floor: load
// from the rest of the machine moves it. On the desktop's display or, without one, a private Xvfb.
#include "bench/BenchRow.h"
#include "bench/ClientScreens.h"
#include "bench/RatioReporter.h"
#include "bench/SignedInDataFolder.h"
#include "bench/WindowLoop.h"

#include "core/Keys.h"
#include "core/net/VersionHosts.h"
#include "core/session/ParentInfoCenter.h"
#include "core/util/Helpers.h"
#include "platform/devices/LongPollPushTransport.h"
#include "platform/display/DesktopWindow.h"
#include "platform/display/PrivateDisplay.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "server/StandInServer.h"
#include "shell/AppDelegate.h"
#include "shell/OutsideServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace platform;
namespace fs = std::filesystem;

constexpr int kPushes = 5000;
constexpr const char* kChild = "20001";
constexpr const char* kRow = "push flood: the longest frame gap while 5,000 pushes arrive";

struct Flood {
    double longestGapMs = 0;
    int framesShown = 0;
    int framesAtRest = 0;
    double longestGapAtRestMs = 0;
    int sent = 0;
    double seconds = 0;
    bool measured = false;
};

Flood g_flood;

// Changes one small view every frame, as an animation does, and keeps the times the window
// showed its frames.
class FrameClock {
public:
    FrameClock(display::DesktopWindow& display, ui::Window& window)
        : m_display(display)
        , m_marker(ui::View::make({0, 0, 2, 2}))
    {
        window.addSubview(m_marker);
        m_lastShown = display.lastFrameShown();
        tick();
    }
    ~FrameClock()
    {
        m_stopped = true;
        RunLoop::main().cancel(m_timer);
        m_marker->removeFromSuperview();
    }
    FrameClock(const FrameClock&) = delete;
    FrameClock& operator=(const FrameClock&) = delete;

    // From now on, the longest gap between two frames shown.
    void startCounting()
    {
        m_longest = 0;
        m_frames = 0;
        // From now: the window may have had nothing to show for a while before.
        m_lastShown = std::max(m_display.lastFrameShown(), std::chrono::steady_clock::now());
    }
    double longestGapMs() const { return m_longest; }
    int frames() const { return m_frames; }

private:
    void tick()
    {
        if (m_stopped)
            return;
        const auto shown = m_display.lastFrameShown();
        if (shown != m_lastShown) {
            m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(shown - m_lastShown).count());
            m_lastShown = shown;
            ++m_frames;
        }
        m_on = !m_on;
        m_marker->setBackgroundColor(m_on ? Color::rgb(0.2, 0.6, 1) : Color::white());
        m_timer = RunLoop::main().schedule(1.0 / 60, [this] { tick(); });
    }

    display::DesktopWindow& m_display;
    std::shared_ptr<ui::View> m_marker;
    std::chrono::steady_clock::time_point m_lastShown;
    double m_longest = 0;
    int m_frames = 0;
    bool m_on = false;
    bool m_stopped = false;
    RunLoop::TimerId m_timer{};
};

void BM_PushFloodFrames(benchmark::State& state)
{
    std::string why;
    auto display = display::DesktopWindow::open({}, why);
    if (!display) {
        state.SkipWithError(("no window: " + why).c_str());
        return;
    }
    // The window is the loop's event source, as in the client: it paints the frames.
    RunLoop::main().setEventSource(display.get());
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    SignedInDataFolder data("vq-push-flood");
    if (!server.start(0) || !data.prepare(server.baseUrl(), server)) {
        state.SkipWithError("could not set up the server and the data folder");
        return;
    }
    vq::saveUserDefault(Value(true), vq::kUserDefaultNetworkState);
    vqbench::registerClientScreens();
    // As the client launches: the push channel of the configured server, then the delegate.
    auto& services = vq::OutsideServices::shared();
    services.reset();
    auto hosts = vq::VersionHosts::current();
    hosts.betaApiHost = hosts.betaDownloadHost = hosts.betaManifestHost = hosts.storeHost = server.baseUrl();
    vq::VersionHosts::set(hosts);
    services.setPushTransport(LongPollPushTransport::create(server.baseUrl(),
        [] { return vq::ParentInfoCenter::sharedParentInfoCenter().access_token().value_or(""); }));
    auto delegate = vq::AppDelegate::make();
    auto& app = ui::Application::sharedApplication();
    app.setDelegate(delegate);
    app.finishLaunching();
    app.becomeActive();
    auto& loop = RunLoop::main();
    const auto root = [&delegate] {
        auto window = delegate->window();
        auto controller = window ? window->rootViewController() : nullptr;
        return controller ? controller->className() : std::string();
    };
    if (!loop.runUntil([&] { return root() == "TabBarViewController" && server.pushChannel().isPolled(kChild); }, 60)) {
        state.SkipWithError(("the tab shell did not open and listen (root " + root() + ")").c_str());
        return;
    }
    FrameClock clock(*display, *delegate->window());
    // A second at rest first: the frames the window shows without pushes, for comparison.
    clock.startCounting();
    vqbench::runWindowUntil([] { return false; }, 1);
    g_flood.framesAtRest = clock.frames();
    g_flood.longestGapAtRestMs = clock.longestGapMs();

    for (auto _ : state) {
        std::atomic<int> sent{0};
        std::atomic<bool> stop{false};
        clock.startCounting();
        const auto start = std::chrono::steady_clock::now();
        std::thread sender([&] {
            for (int i = 0; i < kPushes && !stop; ++i) {
                const std::string payload = R"({"service_type":"1","operate_type":"1","summary_content":"新动态 )" + std::to_string(i) + R"("})";
                while (!stop && !server.pushChannel().send(kChild, payload))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++sent;
            }
        });
        // Handled: all sent, none waiting in the channel, and the loop with nothing queued on
        // ten looks in a row (5 ms apart).
        int quiet = 0;
        const bool handled = vqbench::runWindowUntil([&] {
            if (sent < kPushes || server.pushChannel().queued(kChild) > 0) {
                quiet = 0;
                return false;
            }
            quiet = loop.hasQueuedTasks() ? 0 : quiet + 1;
            return quiet >= 10;
        }, 300);
        stop = true;
        sender.join();
        g_flood.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_flood.longestGapMs = clock.longestGapMs();
        g_flood.framesShown = clock.frames();
        g_flood.sent = sent;
        g_flood.measured = handled;
        if (!handled)
            state.SkipWithError("the client did not take every push within 300 s");
        state.SetIterationTime(g_flood.seconds);
    }
    app.setDelegate(nullptr);
    services.reset();
    server.stop();
}

BENCHMARK(BM_PushFloodFrames)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseManualTime();

}

int main(int argc, char** argv)
{
    // Before any thread: the private display forks.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        const auto own = display::startPrivateDisplay();
        if (!own) {
            std::fprintf(stderr, "bench_push_flood: no display and no Xvfb\n");
            benchrow::printMissing(kRow, "no display");
            return 1;
        }
        setenv("DISPLAY", own->c_str(), 1);
    }
    RunLoop::main().bindToCurrentThread();
    Log::setSink([](const std::string&) {});
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    if (!g_flood.measured) {
        benchrow::printMissing(kRow, "not measured");
        return 0;
    }
    std::printf("push flood: %d pushes handled in %.1f s, %d frames shown, longest gap %.1f ms (the second before at rest: %d frames, "
                "longest gap %.1f ms)\n",
        g_flood.sent, g_flood.seconds, g_flood.framesShown, g_flood.longestGapMs, g_flood.framesAtRest, g_flood.longestGapAtRestMs);
    benchrow::print(kRow, "-, wall clock", benchrow::figure(g_flood.longestGapMs, " ms", 1) + " (" + std::to_string(g_flood.framesShown)
        + " frames in " + benchrow::figure(g_flood.seconds, " s", 1) + ")", "50 ms", benchrow::verdict(g_flood.longestGapMs <= 50));
    return 0;
}

// The device scanner without a camera in the desktop window at scale 2, its lines moving and
// nothing else: the CPU of the client (all its threads, from the kernel's account) and of the X
// server that shows its frames, over 10 s after 2 s of settling, as a share of one core. Aim:
// under 2 %, quiet and loaded. On the desktop's display or, without one, a private Xvfb: every
// frame goes to an X server as the client's do. The loop sleeps in GLib's poll, as the client's
// does. BENCH_LOAD's busy threads run in a process of their own, so they press on both without
// being counted.
#include "attendance/devices/WatchingBingingQRViewController.h"
#include "platform/display/DesktopWindow.h"
#include "platform/display/PrivateDisplay.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/GLibMainContext.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "bench/BenchLoadProcess.h"
#include "bench/BenchRow.h"
#include "bench/ProcessCpu.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace platform;

constexpr double kSettleSeconds = 2;
constexpr double kRestSeconds = 10;
constexpr double kAimPercent = 2;
constexpr const char* kRow = "device scanner without a camera at rest in the window, with its X server: CPU share of a core";

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs the window's loop for the given time.
void runFor(double seconds)
{
    dispatch::after(seconds, [] { RunLoop::main().stop(); });
    RunLoop::main().run();
}

}

int main()
{
    BenchLoadProcess load;
    if (load.threads() > 0)
        std::printf("(BENCH_LOAD: %d busy threads in a process beside the benchmark)\n", load.threads());
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        const auto own = display::startPrivateDisplay();
        if (!own) {
            std::fprintf(stderr, "bench_scanner_at_rest: no display and no Xvfb\n");
            benchrow::printMissing(kRow, "no display");
            return 1;
        }
        setenv("DISPLAY", own->c_str(), 1);
    }
    const auto root = std::filesystem::temp_directory_path() / ("vq-bench-scanner-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    Sandbox::setRoot(root);
    RunLoop::main().bindToCurrentThread();
    std::string why;
    auto display = display::DesktopWindow::open({{375, 667}, 2, {}}, why);
    if (!display) {
        std::fprintf(stderr, "no window: %s\n", why.c_str());
        return 1;
    }
    RunLoop::main().setEventSource(display.get());
    // The client sleeps in GLib's poll: its web views and the desktop's notifications live there.
    GLibMainContext::shared().serve();

    auto window = ui::Window::make();
    auto navigation = ui::NavigationController::make(ui::ViewController::make());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    runFor(0.5);
    navigation->pushViewController(vq::WatchingBingingQRViewController::make(), false);
    runFor(0.5);
    // "No camera": the alert is dismissed, as a parent would, and the lines go on.
    if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(window->topPresentedViewController()))
        alert->dismiss(false);
    runFor(kSettleSeconds);

    const auto server = vqbench::displayServer(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    if (!server)
        std::printf("(the display's X server is not on this machine: its share is not counted)\n");
    const double cpuStart = processCpuSeconds();
    const double serverStart = server ? vqbench::processCpuSeconds(*server) : 0;
    const double wallStart = wallSeconds();
    runFor(kRestSeconds);
    const double wall = wallSeconds() - wallStart;
    const double client = (processCpuSeconds() - cpuStart) / wall * 100;
    const double xServer = server ? (vqbench::processCpuSeconds(*server) - serverStart) / wall * 100 : 0;
    const double share = client + xServer;
    std::printf("%-40s %.2f %% of a core: the client %.2f %%, the X server %.2f %% (aim %.0f %%) %s\n", "scanner without a camera, at rest",
                share, client, xServer, kAimPercent, share < kAimPercent ? "ok" : "OVER");
    char figure[96];
    std::snprintf(figure, sizeof figure, "%.2f %% (client %.2f, X server %s)", share, client,
                  server ? benchrow::figure(xServer, "", 2).c_str() : "not counted");
    benchrow::print(kRow, "-", figure, benchrow::aim(kAimPercent, " %"), benchrow::verdict(share < kAimPercent));
    window.reset();
    navigation.reset();
    ui::Application::sharedApplication().reset();
    display.reset();
    std::filesystem::remove_all(root);
    return 0;
}

#include "app/SessionRun.h"

#include "app/Launch.h"
#include "app/Tour.h"
#include "app/TourScript.h"
#include "core/Keys.h"
#include "shell/AppDelegate.h"
#include "platform/devices/UserNotificationCenter.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/display/DesktopLinks.h"
#include "platform/display/DesktopNotifications.h"
#include "platform/display/PicturesFolder.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/web/BrowserEnvironment.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

namespace vq {

namespace {

using platform::display::DesktopWindow;

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

bool wantsWindow(const ClientOptions& options)
{
    if (options.headless || options.stopAtHome)
        return false;
    if (options.tour)
        return options.window;
    return options.window || hasDisplay();
}

std::unique_ptr<DesktopWindow> openWindow(const ClientOptions& options)
{
    std::string why;
    auto window = DesktopWindow::open(options.desktop, why);
    if (!window)
        std::fprintf(stderr, "vaxiqo: no window (%s); running headless\n", why.c_str());
    return window;
}

// A relaunch with an archived login: the first painted screen of the tab shell, then exit.
int runToHome(const ClientOptions& options)
{
    auto delegate = launchClient();
    if (!waitForRoot(delegate, "TabBarViewController")) {
        std::fprintf(stderr, "vaxiqo: the tab shell did not open (root %s)\n", rootName(delegate).c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(options.screens, error);
    platform::testing::ScreenTester t{delegate->window()};
    return t.snapshot((std::filesystem::path(options.screens) / "home.png").string()) ? 0 : 1;
}

// How long the end of a session waits for the writes in flight, and how often it looks; what the
// parent confirmed and is being made safe (a post's photos being prepared) gets longer.
constexpr auto kSettleBound = std::chrono::milliseconds(1500);
constexpr auto kConfirmedWorkBound = std::chrono::milliseconds(5000);
constexpr double kSettleCheckSeconds = 0.02;
// Should the end overrun this (a wait nobody foresaw), the process ends anyway, and says so.
constexpr auto kEndingOverrun = std::chrono::seconds(8);

// Ends the process now, as a second request to end does: what the first one wrote is on disk.
[[noreturn]] void endAtOnce()
{
    std::fputs("vaxiqo: asked again to end; ending now\n", stderr);
    std::fflush(nullptr);
    std::_Exit(0);
}

// Constant-initialised: never destroyed before the end watch reads it.
std::atomic<bool> g_tornDown{false};

// The last resort of an end: the process ends within the overrun whatever holds it, unless
// the end is over and only the process's own exit is left.
void watchTheEnd()
{
    std::thread([] {
        std::this_thread::sleep_for(kEndingOverrun);
        if (g_tornDown)
            return;
        static constexpr char kOverrun[] = "vaxiqo: the end of the session overran; ending now\n";
        [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kOverrun, sizeof kOverrun - 1);
        std::_Exit(0);
    }).detach();
}

// Stops the main loop once nothing is queued or in flight but long polls (the push channel's never
// ends on its own), or at the bound: an upload may be held. A delayed check of the running loop, never a
// nested one. What is still out then is given up (see main.cpp).
bool g_endedSettled = true;

void stopWhenSettled(std::chrono::steady_clock::time_point begun)
{
    auto& loop = platform::RunLoop::main();
    const auto now = std::chrono::steady_clock::now();
    const bool settled = !loop.hasQueuedTasks() && platform::PendingWork::count() <= platform::HttpClient::longPollsInFlight();
    const bool pastBound = now >= begun + kSettleBound
        && (platform::dispatch::ConfirmedWork::inFlight() == 0 || now >= begun + kConfirmedWorkBound);
    if (settled || pastBound) {
        g_endedSettled = settled;
        loop.stop();
        return;
    }
    loop.schedule(kSettleCheckSeconds, [begun] { stopWhenSettled(begun); });
}

std::atomic<int>& endRequests()
{
    static std::atomic<int> requests{0};
    return requests;
}

// The end of a session, as the phone ends an application: everyone hears "will terminate", the
// user defaults are written and the background writes finish before the loop stops. A second
// request ends the process at once.
void shutDown()
{
    static bool ending = false;
    if (ending)
        endAtOnce();
    ending = true;
    watchTheEnd();
    platform::ui::Application::sharedApplication().terminate();
    platform::UserDefaults::standardUserDefaults().synchronize();
    stopWhenSettled(std::chrono::steady_clock::now());
}

// SIGINT and SIGTERM end the session as closing the window does. They are blocked before any
// thread starts (every later thread inherits the block) and taken by a thread of their own,
// which hands the first ending to the main loop and carries out a second itself: the loop may be
// busy, or already stopped.
sigset_t endingSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

void takeEndingSignals()
{
    std::thread([signals = endingSignals()] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) != 0)
                return;
            if (endRequests()++ > 0)
                endAtOnce();
            // Also the end's watch: a loop that no longer turns does not delay the end past it.
            watchTheEnd();
            platform::dispatch::mainQueue().async(shutDown);
        }
    }).detach();
}

// The tour in a window: each step stays on screen for a moment, so a person can follow it.
int runVisibleTour(DesktopWindow& window, const ClientOptions& options)
{
    Tour::setStepObserver([&window] {
        window.present();
        window.dispatchEvents();
        Tour::waitFor([] { return false; }, 1.2);
    });
    return runTour(options.screens);
}

// Where the desktop has the thing the phone would have, the session uses it: the browser, the
// clipboard (the window's), the person's pictures folder as the photo album.
void useTheDesktop(const ClientOptions& options)
{
    platform::display::installDesktopLinks();
    const std::filesystem::path album = options.pictures.empty() ? platform::display::picturesFolder()
                                                                  : std::filesystem::path(options.pictures);
    std::error_code error;
    std::filesystem::create_directories(album, error);
    platform::PhotoLibrary::setDefaultAlbum(album);
}

// Pushes that arrive while the window is not the active one become the desktop's notifications,
// whose click brings the window back; without a notification service they show in the window at
// once, as while it is active. The icon's badge shows on the launcher, and the title counts the
// pushes the window has not been active for.
std::shared_ptr<platform::display::DesktopNotifications> useDesktopNotifications(DesktopWindow& window)
{
    std::string why;
    const auto name = platform::Bundle::mainBundle().objectForInfoDictionaryKey(kInfoDisplayName).asText();
    auto notifications = platform::display::DesktopNotifications::connect(name, why);
    if (notifications)
        platform::UserNotificationCenter::current().setNotificationService(notifications, [&window] { window.raise(); });
    else
        std::fprintf(stderr, "vaxiqo: no desktop notifications (%s); pushes show in the window\n", why.c_str());
    std::weak_ptr<platform::display::DesktopNotifications> launcher = notifications;
    platform::ui::Application::sharedApplication().setIconBadgeDisplay([&window, launcher](long count) {
        window.showBadge(count);
        if (auto entry = launcher.lock())
            entry->showBadge(count);
    });
    return notifications;
}

int runSession(const ClientOptions& options, std::unique_ptr<DesktopWindow> window)
{
    std::shared_ptr<platform::display::DesktopNotifications> notifications;
    if (window) {
        useTheDesktop(options);
        notifications = useDesktopNotifications(*window);
    }
    auto delegate = launchClient();
    if (window) {
        window->setCloseHandler(shutDown);
        platform::RunLoop::main().setEventSource(window.get());
    }
    platform::RunLoop::main().run();
    platform::RunLoop::main().setEventSource(nullptr);
    platform::ui::Application::sharedApplication().setIconBadgeDisplay(nullptr);
    platform::UserNotificationCenter::current().setNotificationService(nullptr, {});
    return 0;
}

}

bool endedSettled()
{
    return g_endedSettled;
}

void endTornDown()
{
    g_tornDown = true;
}

int runClient(const ClientOptions& options)
{
    // Decided on the desktop's display alone: a private one is only for the pages.
    const bool showsWindow = wantsWindow(options);
    // The first screen alone shows no page.
    if (!options.stopAtHome)
        platform::web::provideBrowserDisplay();
    platform::web::prepareBrowserEnvironment();
    const bool session = !options.tour && !options.stopAtHome;
    if (session) {
        const sigset_t signals = endingSignals();
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    }
    // The window before any thread of ours: the desktop library sets up its bus connection while
    // opening it, and the environment it reads is set here.
    std::unique_ptr<DesktopWindow> window;
    if (showsWindow)
        window = openWindow(options);
    if (session)
        takeEndingSignals();
    prepareClient();

    if (options.tour)
        return window ? runVisibleTour(*window, options) : runTour(options.screens);
    if (options.stopAtHome)
        return runToHome(options);
    return runSession(options, std::move(window));
}

}

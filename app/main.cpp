// vaxiqo: the parents' client. Starts like the phone application does (launch screen,
// configuration, outside services, root choice) on the platform's run loop. With a display it
// shows the key window in a desktop window; --tour walks it through its screens and writes each
// one as a PNG with an index.html.
#include "app/Launch.h"
#include "app/Screens.h"
#include "app/Tour.h"
#include "app/TourScript.h"
#include "core/app/AppDelegate.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/display/DesktopLinks.h"
#include "platform/display/DesktopWindow.h"
#include "platform/display/PicturesFolder.h"
#include "platform/display/WindowGeometry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextLayout.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "ui/ZKTextView.h"

#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

struct Options {
    std::string dataDir;
    std::string screens = "build/screens";
    bool tour = false;
    bool stopAtHome = false;
    bool headless = false;
    bool window = false;
    std::string pictures;
    platform::display::DesktopWindow::Options desktop;
};

int usage()
{
    std::cerr << "usage: vaxiqo [--data-dir DIR] [--screens DIR] [--tour [--window] | --stop-at-home]\n"
                 "              [--headless] [--screen 320x568|375x667|414x736] [--scale 1|1.5|2|3]\n"
                 "              [--pictures DIR] [--describe FILE]\n";
    return 2;
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

// A relaunch with an archived login: the first painted screen of the tab shell, then exit.
int runToHome(const Options& options)
{
    auto delegate = vq::launchClient();
    if (!vq::waitForRoot(delegate, "TabBarViewController")) {
        std::fprintf(stderr, "vaxiqo: the tab shell did not open (root %s)\n", vq::rootName(delegate).c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(options.screens, error);
    platform::testing::ScreenTester t{delegate->window()};
    return t.snapshot((std::filesystem::path(options.screens) / "home.png").string()) ? 0 : 1;
}

// The end of a session, as the phone ends an application: everyone hears "will terminate", the
// user defaults are written and the background writes finish before the loop stops.
void shutDown()
{
    static bool ending = false;
    if (ending)
        return;
    ending = true;
    platform::ui::Application::sharedApplication().terminate();
    platform::UserDefaults::standardUserDefaults().synchronize();
    // The push channel's long poll never ends on its own: a short bound lets the writes in
    // flight finish without waiting on it.
    platform::RunLoop::main().runUntilIdle(1.5);
    platform::RunLoop::main().stop();
}

// SIGINT and SIGTERM end the session as closing the window does. They are taken by a thread of
// their own (blocked everywhere else, so every later thread inherits the block), which hands
// the ending to the main loop.
void endOnSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int received = 0;
        if (sigwait(&signals, &received) == 0)
            platform::RunLoop::main().post(shutDown);
    }).detach();
}

std::unique_ptr<platform::display::DesktopWindow> openWindow(const Options& options)
{
    std::string why;
    auto window = platform::display::DesktopWindow::open(options.desktop, why);
    if (!window)
        std::fprintf(stderr, "vaxiqo: no window (%s); running headless\n", why.c_str());
    return window;
}

// The tour in a window: each step stays on screen for a moment, so a person can follow it.
int runVisibleTour(const Options& options)
{
    auto window = openWindow(options);
    if (window) {
        vq::Tour::setStepObserver([&window] {
            window->present();
            window->dispatchEvents();
            vq::Tour::waitFor([] { return false; }, 1.2);
        });
    }
    return vq::runTour(options.screens);
}

// Where the desktop has the thing the phone would have, the session uses it: the browser, the
// clipboard (the window's), the person's pictures folder as the photo album.
void useTheDesktop(const Options& options)
{
    platform::display::installDesktopLinks();
    const std::filesystem::path album = options.pictures.empty() ? platform::display::picturesFolder()
                                                                  : std::filesystem::path(options.pictures);
    std::error_code error;
    std::filesystem::create_directories(album, error);
    platform::PhotoLibrary::setDefaultAlbum(album);
}

int runSession(const Options& options)
{
    std::unique_ptr<platform::display::DesktopWindow> window;
    if (!options.headless && (options.window || hasDisplay()))
        window = openWindow(options);
    if (window)
        useTheDesktop(options);
    auto delegate = vq::launchClient();
    if (window) {
        window->setCloseHandler(shutDown);
        platform::RunLoop::main().setEventSource(window.get());
    }
    platform::RunLoop::main().run();
    platform::RunLoop::main().setEventSource(nullptr);
    return 0;
}

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--data-dir" && hasValue) {
            options.dataDir = argv[++i];
        } else if (argument == "--screens" && hasValue) {
            options.screens = argv[++i];
        } else if (argument == "--pictures" && hasValue) {
            options.pictures = argv[++i];
        } else if (argument == "--describe" && hasValue) {
            options.desktop.describeTo = argv[++i];
        } else if (argument == "--screen" && hasValue) {
            auto size = platform::display::parseScreenSize(argv[++i]);
            if (!size)
                return false;
            options.desktop.screen = *size;
        } else if (argument == "--scale" && hasValue) {
            auto scale = platform::display::parseScale(argv[++i]);
            if (!scale)
                return false;
            options.desktop.scale = *scale;
        } else if (argument == "--tour") {
            options.tour = true;
        } else if (argument == "--stop-at-home") {
            options.stopAtHome = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--window") {
            options.window = true;
        } else {
            return false;
        }
    }
    return true;
}

}

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage();
    const bool session = !options.tour && !options.stopAtHome;
    if (session)
        endOnSignals();
    if (!options.dataDir.empty()) {
        platform::Sandbox::setRoot(options.dataDir);
        platform::UserDefaults::resetStandardUserDefaults();
    }
    platform::RunLoop::main().bindToCurrentThread();
    // The text context first: Pango then reads the font configuration on its own thread while
    // the launch goes on, instead of when the first label is measured. The faces the tab shell
    // paints with load on a worker meanwhile.
    platform::TextLayout::context();
    platform::dispatch::globalQueue().async([] {
        platform::TextLayout::loadFaces({platform::Font::systemFont(15), platform::Font::boldSystemFont(17),
            platform::Font(vq::ZKTextView::kFontFamily, 15)});
    });
    vq::registerClientScreens();

    if (options.tour)
        return options.window && !options.headless ? runVisibleTour(options) : vq::runTour(options.screens);
    if (options.stopAtHome)
        return runToHome(options);
    return runSession(options);
}

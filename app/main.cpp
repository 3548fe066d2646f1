// vaxiqo: the parents' client. Starts like the phone application does (launch screen,
// configuration, outside services, root choice) on the platform's run loop. --tour walks it
// through its screens and writes each one as a PNG with an index.html.
#include "app/Launch.h"
#include "app/Screens.h"
#include "app/TourScript.h"
#include "core/app/AppDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextLayout.h"
#include "platform/testing/ScreenTester.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

struct Options {
    std::string dataDir;
    std::string screens = "build/screens";
    bool tour = false;
    bool stopAtHome = false;
};

int usage()
{
    std::cerr << "usage: vaxiqo [--data-dir DIR] [--screens DIR] [--tour | --stop-at-home]\n";
    return 2;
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

}

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--data-dir" && i + 1 < argc)
            options.dataDir = argv[++i];
        else if (argument == "--screens" && i + 1 < argc)
            options.screens = argv[++i];
        else if (argument == "--tour")
            options.tour = true;
        else if (argument == "--stop-at-home")
            options.stopAtHome = true;
        else
            return usage();
    }
    if (!options.dataDir.empty()) {
        platform::Sandbox::setRoot(options.dataDir);
        platform::UserDefaults::resetStandardUserDefaults();
    }
    platform::RunLoop::main().bindToCurrentThread();
    // The text context first: Pango then reads the font configuration on its own thread while
    // the launch goes on, instead of when the first label is measured.
    platform::TextLayout::context();
    vq::registerClientScreens();

    if (options.tour)
        return vq::runTour(options.screens);
    if (options.stopAtHome)
        return runToHome(options);
    auto delegate = vq::launchClient();
    platform::RunLoop::main().run();
    return 0;
}

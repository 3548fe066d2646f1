#pragma once

#include "platform/display/DesktopWindow.h"

#include <optional>
#include <string>

namespace vq {

// What the client's command line asks for.
struct ClientOptions {
    std::string dataDir;
    std::string screens = "build/screens";
    bool tour = false;
    bool stopAtHome = false;
    bool headless = false;
    bool window = false;
    std::string pictures;
    platform::display::DesktopWindow::Options desktop;
};

// Reads the command line into `options`. An exit status when the client ends at once: 0 after
// --help (printed), 2 after a wrong or unknown option (said on stderr).
std::optional<int> readCommandLine(int argc, char** argv, ClientOptions& options);

}

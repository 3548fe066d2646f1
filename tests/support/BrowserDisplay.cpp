#include "tests/support/BrowserDisplay.h"

#include "platform/web/BrowserEnvironment.h"
#include "platform/web/WebModule.h"
#include "tests/support/DesktopProcess.h"

#include <cstdlib>
#include <string>

namespace vqtest {

bool useBrowserDisplay()
{
    static const bool started = [] {
        std::string display;
        // Xvfb ends once its last client, this process, is gone: a crashed test leaves none behind.
        if (startXvfb(display, {"-terminate"}) < 0)
            return false;
        setenv("DISPLAY", display.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        platform::web::prepareBrowserEnvironment();
        return platform::web::startBrowser();
    }();
    return started;
}

}

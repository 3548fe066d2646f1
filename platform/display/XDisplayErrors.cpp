#include "platform/display/XDisplayErrors.h"

#include "platform/foundation/Log.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace platform::display {

namespace {

std::function<void()>& displayLostStep()
{
    static std::function<void()> step;
    return step;
}

// The browser's toolkit keeps its own X connection and traps its own errors.
Display* g_toolkitDisplay = nullptr;
XErrorHandler g_toolkitHandler = nullptr;

int ignoreRequestError(Display* display, XErrorEvent* error)
{
    if (display == g_toolkitDisplay && g_toolkitHandler)
        return g_toolkitHandler(display, error);
    Log::write("X request failed with error " + std::to_string(error->error_code));
    return 0;
}

int endOnDisplayLoss(Display*)
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        std::fprintf(stderr, "vaxiqo: the display went away; ending the session\n");
        if (auto& step = displayLostStep())
            step();
    }
    std::fflush(nullptr);
    _exit(0);
}

}

void handleXErrors(std::function<void()> displayLost)
{
    displayLostStep() = std::move(displayLost);
    XSetErrorHandler(ignoreRequestError);
    XSetIOErrorHandler(endOnDisplayLoss);
}

void keepXErrorsBesideToolkit(void* toolkitDisplay)
{
    // The toolkit put its handlers in place of ours when it opened its display: its own errors go
    // back to it, the window's to ours, and a lost display still ends the session cleanly.
    XErrorHandler toolkit = XSetErrorHandler(ignoreRequestError);
    if (toolkit != ignoreRequestError) {
        g_toolkitHandler = toolkit;
        g_toolkitDisplay = static_cast<Display*>(toolkitDisplay);
    }
    XSetIOErrorHandler(endOnDisplayLoss);
}

}

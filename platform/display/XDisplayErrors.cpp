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

int ignoreRequestError(Display*, XErrorEvent* error)
{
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

}

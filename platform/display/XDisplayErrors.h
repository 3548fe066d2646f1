#pragma once

#include <functional>

namespace platform::display {

// Keeps the X protocol's errors from ending the client: a failed request (a window that went
// away) is logged and ignored; a display that goes away runs `displayLost` (which ends the
// session as closing the window does) and exits with 0, since Xlib cannot go on without it.
void handleXErrors(std::function<void()> displayLost);

// Once the browser's toolkit has opened its own connection (`toolkitDisplay`, an Xlib Display*):
// its request errors go to its own handler, which traps them, and everything else stays as above.
void keepXErrorsBesideToolkit(void* toolkitDisplay);

}

#include "platform/web/BrowserEnvironment.h"

#include "platform/display/SessionBus.h"

#include <cstdlib>

namespace platform::web {

void prepareBrowserEnvironment()
{
    // Our windows are SDL's on X; the toolkit only hosts the browser's offscreen pages there.
    setenv("GDK_BACKEND", "x11", 0);
    // Offscreen pages have no one to read them through the desktop's accessibility bus.
    setenv("NO_AT_BRIDGE", "1", 0);
    display::keepSessionBusFromAutolaunching();
}

}

#include "platform/web/BrowserEnvironment.h"

#include "platform/display/PrivateDisplay.h"
#include "platform/display/SessionBus.h"
#include "platform/web/ClientGraphicsDrivers.h"

#include <cstdlib>
#include <string_view>

namespace platform::web {

namespace {

// Engine work-around, seen on WebKitGTK 2.50.6: the engine collects a page's script garbage some
// seconds after each load, at rest too, with a marking thread per core. Our pages' heaps are small:
// one thread marks them in half the CPU time of a helper thread per core, each woken and put back
// to sleep many times over.
void markPageGarbageOnOneThread() { setenv("JSC_numberOfGCMarkers", "1", 0); }

bool isBareC(const char* locale) { return !locale || !*locale || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX"; }

// The engine's own words on pages (a file field's "选择文件", "未选择文件") are the phone's: Chinese,
// from the engine's catalogue. gettext reads LANGUAGE only outside the bare C locale, and C.UTF-8 is
// built into the C library: no locale needs installing. Only the messages' category changes.
void speakChineseOnPages()
{
    setenv("LANGUAGE", "zh_CN", 1);
    const char* all = std::getenv("LC_ALL");
    if (all && *all) {
        if (isBareC(all))
            setenv("LC_ALL", "C.UTF-8", 1);
        return;
    }
    const char* messages = std::getenv("LC_MESSAGES");
    if (isBareC(messages && *messages ? messages : std::getenv("LANG")))
        setenv("LC_MESSAGES", "C.UTF-8", 1);
}

}

void prepareBrowserEnvironment()
{
    // Our windows are SDL's on X; the toolkit only hosts the browser's offscreen pages there.
    setenv("GDK_BACKEND", "x11", 0);
    // Offscreen pages have no one to read them through the desktop's accessibility bus.
    setenv("NO_AT_BRIDGE", "1", 0);
    // The engine's watcher of the whole machine's memory reads /proc every second or so, page or
    // no page: each web process watches its own memory instead (see the browser session).
    setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", 0);
    markPageGarbageOnOneThread();
    speakChineseOnPages();
    // Our pages hide their scroll bars, yet the engine would fade its overlay ones in and out
    // after a load and after each scroll, 60 times a second for seconds: classic bars, hidden
    // the same way, have nothing to fade.
    setenv("GTK_OVERLAY_SCROLLING", "0", 0);
    keepGraphicsDriversOutOfThisProcess();
    display::keepSessionBusFromAutolaunching();
    // Without a session bus there is no accessibility bus to find: an empty address tells each
    // web process so, where it would log a failed connection for every page.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!std::getenv("AT_SPI_BUS_ADDRESS") && bus && std::string_view(bus) == display::kNoSessionBus)
        setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
}

bool provideBrowserDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return true;
    const auto own = display::startPrivateDisplay();
    if (!own)
        return false;
    setenv("DISPLAY", own->c_str(), 1);
    return true;
}

}

#include "platform/web/ClientGraphicsDrivers.h"

#include <EGL/egl.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::web {

namespace {

constexpr const char* kEglVendorFiles = "__EGL_VENDOR_LIBRARY_FILENAMES";

}

void keepGraphicsDriversOutOfThisProcess()
{
    // The toolkit reads it as it starts; web processes paint without the toolkit's GL.
    setenv("GDK_GL", "disable", 0);
    // The EGL dispatcher reads its list of vendors once, on its first call: listing none then
    // leaves this process without any EGL display for good (the engine then draws its views on
    // the CPU, as it is told to anyway), and the list is as it was before any web process starts.
    const char* listed = std::getenv(kEglVendorFiles);
    const std::optional<std::string> vendors = listed ? std::optional<std::string>(listed) : std::nullopt;
    setenv(kEglVendorFiles, "", 1);
    eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (vendors)
        setenv(kEglVendorFiles, vendors->c_str(), 1);
    else
        unsetenv(kEglVendorFiles);
}

}

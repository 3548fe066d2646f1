#include "platform/graphics/JpegWarning.h"

#include <cstring>

namespace platform {

bool jpegWarningKeepsPixels(tjhandle handle)
{
    // libjpeg's warnings about the file's metadata and stray bytes, which cost no pixel.
    static constexpr const char* kHarmless[] = {
        "extraneous bytes before marker",
        "Unknown Adobe color transform code",
        "Warning: unknown JFIF revision number",
        "bad ICC marker",
    };
    const char* text = tjGetErrorStr2(handle);
    if (!text)
        return false;
    for (const char* harmless : kHarmless)
        if (std::strstr(text, harmless))
            return true;
    return false;
}

}

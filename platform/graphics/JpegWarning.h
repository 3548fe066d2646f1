#pragma once

#include <turbojpeg.h>

namespace platform {

// Whether the warning libjpeg-turbo gave for the last decode of `handle` still left every pixel
// decoded: stray bytes before a marker (a common camera or editor slip) or odd metadata do; data
// cut short or corrupt, whose rest is grey, does not. TurboJPEG tells a warning only by its text
// (the first one of the decode).
bool jpegWarningKeepsPixels(tjhandle handle);

}

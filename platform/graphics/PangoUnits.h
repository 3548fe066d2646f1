#pragma once

#include <pango/pango.h>

#include <cmath>

namespace platform {

// Pango measures in 1/PANGO_SCALE of a point.
inline int toPango(double points) { return static_cast<int>(std::lround(points * PANGO_SCALE)); }
inline double fromPango(int units) { return static_cast<double>(units) / PANGO_SCALE; }

// An inline picture stands in laid-out text as one object replacement character (U+FFFC).
inline constexpr char16_t kObjectReplacement = 0xFFFC;
inline constexpr const char* kObjectReplacementUtf8 = "\xEF\xBF\xBC";

}

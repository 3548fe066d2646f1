#pragma once

#include "platform/graphics/DrawingHandles.h"

#include <string>

namespace platform {

// Writes a rendered screen as PNG with the fastest compression: screens are written on every
// snapshot (the tour, tests, the cold-start frame), where speed matters more than a few more
// kilobytes. Other PNG output keeps cairo's default compression.
bool writeScreenPng(cairo_surface_t* surface, const std::string& path);

}

#pragma once

#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>

namespace platform::display {

// The phone screens the window can show: 320x480, 320x568, 375x667 (the default) and 414x736 points.
std::optional<Size> parseScreenSize(const std::string& text);
// A forced pixel scale: 1, 1.5, 2 or 3.
std::optional<double> parseScale(const std::string& text);
// The largest of the pixel scales whose window is at most 90 % of the display's height; 1 when
// none fits.
double fittingScale(double pointHeight, double displayPixelHeight);
// The window's size in pixels for a screen at a scale.
int pixelLength(double points, double scale);

}

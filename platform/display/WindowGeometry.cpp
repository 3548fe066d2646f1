/*
 * Matches text against fixed tables of screen sizes and scales, and picks the scale at which a
 * window fits a display.
 */
#include "platform/display/WindowGeometry.h"

#include <cmath>

namespace platform::display {

namespace {
// Largest first: fittingScale returns the first scale that fits.
constexpr double kScales[] = {3, 2, 1.5, 1};
constexpr Size kScreens[] = {{320, 480}, {320, 568}, {375, 667}, {414, 736}};
constexpr double kDisplayShare = 0.9;
}

std::optional<Size> parseScreenSize(const std::string& text)
{
    for (const Size& size : kScreens) {
        if (text == std::to_string(static_cast<int>(size.width)) + "x" + std::to_string(static_cast<int>(size.height)))
            return size;
    }
    return std::nullopt;
}

std::optional<double> parseScale(const std::string& text)
{
    for (double scale : kScales) {
        const std::string whole = std::to_string(static_cast<int>(scale));
        if (text == (scale == std::floor(scale) ? whole : whole + ".5"))
            return scale;
    }
    return std::nullopt;
}

double fittingScale(double pointHeight, double displayPixelHeight)
{
    for (double scale : kScales) {
        // With 667 points on a 1440 pixel display the limit is 1296: scales 3 (2001) and 2 (1334)
        // are too tall, 1.5 (1001) fits.
        if (pixelLength(pointHeight, scale) <= displayPixelHeight * kDisplayShare)
            return scale;
    }
    return 1;
}

int pixelLength(double points, double scale)
{
    return static_cast<int>(std::lround(points * scale));
}

}

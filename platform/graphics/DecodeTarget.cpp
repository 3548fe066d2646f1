/*
 * Sizes picture decoding: a view's box becomes a stepped pixel target, which then gives the
 * reduction for a picture, decides whether an earlier decode can be reused, and marks the cache
 * key.
 */
#include "platform/graphics/DecodeTarget.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

int roundedUpToStep(double pixels)
{
    if (!std::isfinite(pixels) || pixels <= 0)
        return 0;
    // Capping before the cast keeps the result within int. 100 pixels is 6.25 steps, rounded up to
    // 7, so 112.
    const double steps = std::ceil(std::min(pixels, 1e6) / DecodeTarget::kStep);
    return static_cast<int>(steps) * DecodeTarget::kStep;
}

}

DecodeTarget DecodeTarget::forView(Size points, double scale, Fit fit)
{
    scale = std::isfinite(scale) && scale > 0 ? scale : 1;
    DecodeTarget target{roundedUpToStep(points.width * scale), roundedUpToStep(points.height * scale), fit};
    return target.isWhole() ? whole() : target;
}

double DecodeTarget::reductionFor(int pictureWidth, int pictureHeight) const
{
    if (isWhole() || pictureWidth <= 0 || pictureHeight <= 0)
        return 1;
    const double across = double(width) / pictureWidth;
    const double down = double(height) / pictureHeight;
    // A 112 x 112 box on a 224 x 448 picture has ratios 0.5 and 0.25: Cover takes 0.5, Within
    // 0.25.
    return std::min(1.0, fit == Fit::Cover ? std::max(across, down) : std::min(across, down));
}

bool DecodeTarget::isServedBy(const DecodeTarget& decoded) const
{
    if (decoded.isWhole())
        return true;
    if (isWhole())
        return false;
    // Covering a box takes at least what fitting inside it does; not the other way round.
    if (fit == Fit::Cover && decoded.fit == Fit::Within)
        return false;
    return decoded.width >= width && decoded.height >= height;
}

std::string DecodeTarget::keySuffix() const
{
    if (isWhole())
        return {};
    return "#" + std::to_string(width) + (fit == Fit::Cover ? "c" : "w") + std::to_string(height);
}

}

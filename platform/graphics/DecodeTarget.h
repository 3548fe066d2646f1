#pragma once

#include "platform/graphics/Geometry.h"

#include <string>

namespace platform {

// The pixels a picture is decoded into: enough to cover a box of device pixels, or to fit inside
// one, never more than the picture has. A whole target keeps every pixel (within Image's bound).
// Boxes made for views are rounded up to steps, so views of about one size share a decode.
struct DecodeTarget {
    enum class Fit { Cover, Within };

    int width = 0;
    int height = 0;
    Fit fit = Fit::Cover;

    static DecodeTarget whole() { return {}; }
    // A view of this many points at the window's scale.
    static DecodeTarget forView(Size points, double scale, Fit fit);

    bool isWhole() const { return width <= 0 || height <= 0; }
    // The share of each side of a width x height picture the target needs: 1 at most.
    double reductionFor(int pictureWidth, int pictureHeight) const;
    // Whether a picture decoded for `decoded` has all the pixels this target needs.
    bool isServedBy(const DecodeTarget& decoded) const;
    // Names the target within a cache key: "" for a whole one.
    std::string keySuffix() const;

    bool operator==(const DecodeTarget&) const = default;

    static constexpr int kStep = 16;
};

}

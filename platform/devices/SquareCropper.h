#pragma once

#include "platform/graphics/Image.h"

#include <memory>

namespace platform {

// Cuts a square out of an image (an avatar, a cover).
class SquareCropper {
public:
    // The largest square centred in the image.
    static std::shared_ptr<const Image> cropCentre(const Image&);
    // The given square (points); nullptr when it is not a square or lies outside the image.
    static std::shared_ptr<const Image> crop(const Image&, const Rect& square);
};

}

#pragma once

#include "platform/graphics/Image.h"

#include <memory>

namespace platform {

// A picture turned upright by its EXIF orientation (ExifOrientation): pixels moved one for one,
// nothing resampled. The scale stays, so a picture decoded reduced keeps its size in points, with
// the sides traded for a quarter turn. Picture work: off the main thread.
class UprightImage {
public:
    static std::shared_ptr<const Image> from(std::shared_ptr<const Image> image, int orientation);
};

}

#pragma once

#include "platform/graphics/Geometry.h"

#include <cstddef>

namespace vq {

// The geometry of a homework's photo grid: square thumbnails of side (W - 90) / 3 for the main
// screen's width W, 10 points apart, two columns for exactly four photos and three otherwise.
struct FamilyActivePhotoGrid {
    static double thumbnailSide();
    static int columnsFor(std::size_t count);
    // The grid's size for `count` photos (at least one).
    static platform::Size sizeWithCount(std::size_t count);
    // Where thumbnail `index` of a grid of `count` lies.
    static platform::Rect thumbnailFrame(std::size_t index, std::size_t count);
};

}

#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {

// How a view's content (an image) is placed in its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The rectangle that content of `contentSize` takes inside `bounds` under `mode`.
Rect placeContent(ContentMode mode, Size contentSize, const Rect& bounds);

}

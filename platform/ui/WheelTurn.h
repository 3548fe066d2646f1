#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {

// A turn of a mouse wheel over the window. `notches` are the turns as the desktop reports them
// (positive y: away from the person); `delta` is how far they move a list's content offset.
struct WheelTurn {
    Point locationInWindow;
    Point notches;
    Point delta;
};

}

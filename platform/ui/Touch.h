#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform::ui {

class View;

// One finger on the screen. Locations are kept in window (root view) coordinates.
struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    Phase phase = Phase::Began;
    Point locationInWindow;
    Point previousLocationInWindow;
    int tapCount = 1;
    double timestamp = 0;
    std::weak_ptr<View> view;

    // The location in `view`'s own coordinates (window coordinates for nullptr).
    Point locationIn(const View* view) const;
    Point previousLocationIn(const View* view) const;
};

}

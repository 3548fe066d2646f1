#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {
class Window;
}

namespace platform::display {

// A press aims at what the window showed under the pointer. The tree holds an animation's end at
// once, while the frames show the way there: a slide that began as the parent clicked (on a busy
// machine, before the frame that shows it) has moved the tree already, and the tree's view under
// the pointer is another field. Returns the window point, in the tree's coordinates, that lies on
// the view the frame painted at `shownAt` (the shared clock's time) showed under `shown`, where
// the pointer lay on it; `shown` itself when nothing moved.
Point treePointOf(ui::Window&, Point shown, double shownAt);

}

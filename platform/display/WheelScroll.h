#pragma once

#include "platform/graphics/Geometry.h"

namespace platform::ui {
class View;
}

namespace platform::display {

// How far one notch of a mouse wheel moves a list, in points.
constexpr double kWheelStep = 48;
// How much one notch of Ctrl + wheel zooms: turned away it zooms in by this factor.
constexpr double kWheelZoomStep = 1.25;

// Scrolls the innermost scroll view under `point` (in the root's coordinates) that can still
// move the way the wheel turns, inside its edges: a wheel never pulls past the top, so it never
// starts a pull-to-refresh. A paging scroll view turns one page. `notches` are the wheel's
// turns as the desktop reports them (positive y: away from the person, the content comes down).
// A browser's page under the point takes the wheel itself. Returns whether anything moved.
bool scrollByWheel(ui::View& root, Point point, Point notches);

}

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

// Turns the wheel over the view under `point` (in the root's coordinates): the turn travels up
// the responder chain to the first view that takes it (the innermost scroll view that can still
// move that way, or a browser's page). `notches` are the wheel's turns as the desktop reports
// them (positive y: away from the person, the content comes down). Returns whether anything moved.
bool scrollByWheel(ui::View& root, Point point, Point notches);

}

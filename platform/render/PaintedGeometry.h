#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewAnimations.h"

namespace platform {

// Where and how the renderer shows a view, shared by the painter and by what works out which
// part of a frame changed, so both agree to the pixel.
namespace painted {

// Below this a view is invisible, as the platform treats it.
constexpr double kMinimumAlpha = 0.01;

// The view as it shows at the clock's time: mid-animation, on its way to its model values.
ui::animations::Presentation shownNow(const ui::View&);

// From a subview's coordinates (as shown) to its superview's: centre, transform, bounds.
AffineTransform toSuperview(const ui::animations::Presentation&);

// Where a view's own drawing may show, in its coordinates (`bounds` are those shown): its
// bounds, and for a label the lines of its text, which stand out of a frame lower than a line
// (as on the phone). The background, the border and, when the view clips, its subviews stay
// inside its bounds.
Rect ownDrawingArea(ui::View&, const Rect& bounds);

// Whether a view so placed sits square on the pixel grid: no rotation or skew.
bool squareOnGrid(const AffineTransform& toFrame);

// Whether every edge of a rectangle in the frame is a finite number (a degenerate transform
// gives none).
bool hasFiniteEdges(const Rect&);

}

}

#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"

#include <vector>

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

class View;

// How a text input in focus marks where typing goes: a caret a line high, and a highlight under
// the selected text, both in the input's tint colour.
namespace caretdrawing {

constexpr double kCaretWidth = 2;

// The caret with its left edge at `x`, from `top` a line high; on whole points, so its edges are
// sharp, and inside the input's bounds.
void caret(GraphicsContext&, const View& input, double x, double top, double lineHeight);
// The selection's background (drawn before the text): the input's tint at a quarter over what
// the text lies on, or a shade of that where the tint would not stand out from it.
void selection(GraphicsContext&, const View& input, const std::vector<Rect>& covered);
Color selectionColour(const View& input);

}

}

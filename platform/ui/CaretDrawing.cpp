#include "platform/ui/CaretDrawing.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform::ui::caretdrawing {

namespace {

// Light enough for the text to read over it.
constexpr double kSelectionAlpha = 0.25;

}

void caret(GraphicsContext& context, const View& input, double x, double top, double lineHeight)
{
    const Rect bounds = input.bounds();
    const double left = std::clamp(std::round(x), std::ceil(bounds.x()), std::max(std::ceil(bounds.x()), std::floor(bounds.maxX() - kCaretWidth)));
    context.fillRect({left, top, kCaretWidth, lineHeight}, input.tintColor());
}

void selection(GraphicsContext& context, const View& input, const std::vector<Rect>& covered)
{
    Color highlight = input.tintColor();
    highlight.alpha *= kSelectionAlpha;
    for (const Rect& rect : covered)
        context.fillRect(rect, highlight);
}

}

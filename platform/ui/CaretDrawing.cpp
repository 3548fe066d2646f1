#include "platform/ui/CaretDrawing.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform::ui::caretdrawing {

namespace {

// Light enough for the text to read over it.
constexpr double kSelectionAlpha = 0.25;
// The least contrast (as a ratio of luminances) between the highlight and what it lies on.
constexpr double kSelectionContrast = 1.2;

double luminance(const Color& colour)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast(const Color& a, const Color& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(const Color& background, const Color& colour, double alpha)
{
    return Color::rgb(background.red + (colour.red - background.red) * alpha, background.green + (colour.green - background.green) * alpha,
                      background.blue + (colour.blue - background.blue) * alpha);
}

// What the input's text lies on: its own background or the nearest opaque one behind it; the
// window's white where there is none.
Color backgroundBehind(const View& input)
{
    if (input.backgroundColor().alpha >= 1)
        return input.backgroundColor();
    for (auto view = input.superview(); view; view = view->superview())
        if (view->backgroundColor().alpha >= 1)
            return view->backgroundColor();
    return Color::white();
}

}

Color selectionColour(const View& input)
{
    const Color background = backgroundBehind(input);
    const Color tinted = over(background, input.tintColor(), kSelectionAlpha);
    if (contrast(tinted, background) >= kSelectionContrast)
        return tinted;
    // A tint close to the background (a green cursor on a green screen) would hide the
    // selection: it is shaded darker on light backgrounds and lighter on dark ones instead.
    const bool light = luminance(background) > 0.18;
    return over(background, light ? Color::black() : Color::white(), light ? kSelectionAlpha : 1.5 * kSelectionAlpha);
}

void caret(GraphicsContext& context, const View& input, double x, double top, double lineHeight)
{
    const Rect bounds = input.bounds();
    const double left = std::clamp(std::round(x), std::ceil(bounds.x()), std::max(std::ceil(bounds.x()), std::floor(bounds.maxX() - kCaretWidth)));
    context.fillRect({left, top, kCaretWidth, lineHeight}, input.tintColor());
}

void selection(GraphicsContext& context, const View& input, const std::vector<Rect>& covered)
{
    const Color highlight = selectionColour(input);
    for (const Rect& rect : covered)
        context.fillRect(rect, highlight);
}

}

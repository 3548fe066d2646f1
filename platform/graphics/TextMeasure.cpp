#include "platform/graphics/TextMeasure.h"

#include "platform/graphics/TextLayout.h"

#include <cmath>
#include <string>

namespace platform {

Size TextMeasure::size(std::string_view text, const Font& font, Size maxSize)
{
    TextStyle style;
    style.font = font;
    const double maxHeight = std::isfinite(maxSize.height) ? maxSize.height : -1;
    return TextLayout::make(AttributedText::plain(text), style, maxSize.width, maxHeight)->size();
}

Size TextMeasure::size(std::string_view text, const TextStyle& style, double maxWidth)
{
    return TextLayout::make(AttributedText::plain(text), style, maxWidth)->size();
}

Size TextMeasure::size(const AttributedText& text, const TextStyle& style, double maxWidth)
{
    return TextLayout::make(text, style, maxWidth)->size();
}

int TextMeasure::lineCount(std::string_view text, const TextStyle& style, double maxWidth)
{
    return TextLayout::make(AttributedText::plain(text), style, maxWidth)->lineCount();
}

int TextMeasure::lineCount(const AttributedText& text, const TextStyle& style, double maxWidth)
{
    return TextLayout::make(text, style, maxWidth)->lineCount();
}

}

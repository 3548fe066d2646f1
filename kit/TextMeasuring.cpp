/*
 * Sizes text with the platform's measure, limiting the width for row heights and passing no limit
 * for one-line sizes.
 */
#include "kit/TextMeasuring.h"

#include "platform/graphics/TextMeasure.h"

#include <algorithm>

namespace vq {

double findHeightForText(const std::optional<std::string>& text, double width, const platform::Font& font)
{
    const double least = font.pointSize() + 4;
    if (!text)
        return least;
    const auto size = platform::TextMeasure::size(*text, font, {width, platform::TextMeasure::kUnlimited});
    // At 15 points the least is 19: a wrapped height of 17 gives 19, one of 35 gives 36.
    return std::max(least, size.height + 1);
}

platform::Size calculateTextWidth(std::string_view text, const platform::Font& font)
{
    return platform::TextMeasure::size(text, font);
}

}

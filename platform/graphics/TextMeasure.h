#pragma once

#include "platform/graphics/AttributedText.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextStyle.h"

#include <limits>
#include <string_view>

namespace platform {

// Sizes of laid-out text, in points. A width of `kUnlimited` lays the text out without wrapping
// (line breaks in the text still count). Sizes are fractional, as the layout gives them.
class TextMeasure {
public:
    static constexpr double kUnlimited = std::numeric_limits<double>::infinity();

    // The bounding size of the text in a font within a maximum size: wrapped at the width, and
    // only the whole lines that fit in the height (at least one).
    static Size size(std::string_view text, const Font&, Size maxSize = {kUnlimited, kUnlimited});

    // The size with a full style (number-of-lines limit, line spacing, line breaking).
    static Size size(std::string_view text, const TextStyle&, double maxWidth = kUnlimited);
    static Size size(const AttributedText&, const TextStyle&, double maxWidth = kUnlimited);

    // Number of laid-out lines, after the style's limit.
    static int lineCount(std::string_view text, const TextStyle&, double maxWidth = kUnlimited);
    static int lineCount(const AttributedText&, const TextStyle&, double maxWidth = kUnlimited);
};

}

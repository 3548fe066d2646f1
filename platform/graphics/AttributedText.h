#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A run of text attributes over a range in UTF-16 units, as the system's ranges count.
struct TextRun {
    size_t location = 0;
    size_t length = 0;
    std::optional<Font> font;
    std::optional<Color> color;
    bool underline = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// UTF-8 text with runs that override the base style's font and colour (and may underline); later
// runs win.
struct AttributedText {
    std::string text;
    std::vector<TextRun> runs;

    // Text in the base style throughout.
    static AttributedText plain(std::string_view text) { return {std::string(text), {}}; }

    friend bool operator==(const AttributedText&, const AttributedText&) = default;
};

}

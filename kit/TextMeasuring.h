#pragma once

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>
#include <string_view>

// The one text measure of the lists that size rows by their texts (the contact book, its comment
// bar, the mailbox).
namespace vq {

// The height a text needs at the width in the font: its wrapped height + 1, never below the
// font's size + 4 (also the answer without a text).
double findHeightForText(const std::optional<std::string>& text, double width, const platform::Font& font);

// The size the text takes on one line in the font.
platform::Size calculateTextWidth(std::string_view text, const platform::Font& font);

}

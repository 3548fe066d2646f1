#pragma once

#include "platform/graphics/Color.h"

#include <optional>
#include <string_view>

namespace vq {

// The colour of a design text: optional "#" or "0X", then 3, 4, 6 or 8 hex digits; nothing else.
// A single digit counts its own value (0..15) over 255, as the phone client always read it.
std::optional<platform::Color> colorWithHexString(std::string_view text);

// A six-digit text (after an optional "0X" or "#") with the given alpha; clear otherwise.
platform::Color colorWithHexString(std::string_view text, double alpha);

}

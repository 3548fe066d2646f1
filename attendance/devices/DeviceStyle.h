#pragma once

#include "platform/graphics/Color.h"
#include "kit/ColorHex.h"

#include <string_view>

namespace vq {

// A design colour of the device screens ("#9dbf9a" or "fe8178"); clear for a text that is none.
inline platform::Color deviceColor(std::string_view hex)
{
    return colorWithHexString(hex).value_or(platform::Color::clear());
}

}

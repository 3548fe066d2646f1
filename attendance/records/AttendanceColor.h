#pragma once

#include "platform/graphics/Color.h"
#include "kit/ColorHex.h"

namespace vq {

// A colour of the attendance screens' hex texts ("#9dbf9a" or "9dbf9a").
inline platform::Color attendanceColor(const char* hex)
{
    return colorWithHexString(hex).value_or(platform::Color::clear());
}

}

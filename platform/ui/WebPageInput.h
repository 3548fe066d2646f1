#pragma once

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <string>

namespace platform::ui {

// What a parent's pointer and keyboard do to a page that a browser engine lays out itself.
// Points are in the web view's own coordinates.
enum class PagePointer { Down, Moved, Up };

// Keys by their X keysym (the letters' own codes; 0xff08 Backspace, 0xff0d Return, 0xff51..0xff54
// the arrows, 0xff55/0xff56 page up and down, ...), with the modifiers held.
struct PageKey {
    static constexpr unsigned kShift = 1;
    static constexpr unsigned kControl = 4;
    static constexpr unsigned kAlt = 8;

    std::uint32_t keysym = 0;
    unsigned modifiers = 0;
};

}

#pragma once

#include "platform/graphics/Screen.h"

#include <algorithm>

namespace vq {

// The main screen's measures the class circle lays out by, read at each call.
struct MomentScreen {
    static double width() { return platform::Screen::main().size().width; }
    static double height() { return platform::Screen::main().size().height; }
    static double longerSide() { return std::max(width(), height()); }
    static bool isPhone() { return platform::Screen::main().idiom() == platform::UserInterfaceIdiom::Phone; }
};

}

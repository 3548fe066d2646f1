#pragma once

#include "platform/ui/Pasteboard.h"

#include <string>

namespace platform::display {

// The pasteboard's way to the desktop's clipboard while the window is open (SDL's). On X11
// (`x11`, on the server named by `display`, empty for the environment's) text copied in other
// programs is read from the server directly, so that long texts handed over in pieces arrive.
ui::Pasteboard::Backend desktopClipboard(bool x11, std::string display = {});

}

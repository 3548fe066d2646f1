#pragma once

#include "platform/ui/KeyPress.h"

#include <optional>

struct SDL_Keysym;

namespace platform::display {

// The key the first responder gets for a desktop key press: keys that do not type (arrows, page
// keys, Return, Escape...) and keys pressed with Control or Alt; nothing for keys that only type
// (their text arrives as text input).
std::optional<ui::KeyPress> keyPressOf(const SDL_Keysym&);

}

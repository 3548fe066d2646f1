#pragma once

#include "platform/display/TextEditingKeys.h"

#include <optional>

struct SDL_Keysym;

namespace platform::display {

// The editing key a desktop key press stands for, by the key and the modifiers held; nothing for
// keys that only type (their text arrives as text input).
std::optional<EditKey> editKeyOf(const SDL_Keysym&);

}

#pragma once

#include "platform/display/TextEditingKeys.h"
#include "platform/ui/WebPageInput.h"

#include <optional>

struct SDL_Keysym;

namespace platform::display {

// The editing key a desktop key press stands for, by the key and the modifiers held; nothing for
// keys that only type (their text arrives as text input).
std::optional<EditKey> editKeyOf(const SDL_Keysym&);

// The key a focused web page gets: keys that do not type (arrows, page keys, Return, Escape...)
// and keys pressed with Control or Alt; nothing for keys that only type.
std::optional<ui::PageKey> pageKeyOf(const SDL_Keysym&);

// The key an editing key stands for on a web page.
ui::PageKey pageKeyOf(EditKey);

}

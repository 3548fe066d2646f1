#pragma once

#include <optional>
#include <string>

namespace platform::display {

// Xvfb on a display number it picks itself, for this process alone: it ends when this process
// does. The display's name (":N"), or none when Xvfb cannot start. Call before any thread starts
// (it forks).
std::optional<std::string> startPrivateDisplay();

}

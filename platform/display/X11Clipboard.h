#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform::display {

// The desktop's clipboard read from the X server directly, as other programs hand it over: at
// once, or in pieces (the INCR transfer every toolkit uses for a few kilobytes and more).
// `display` names the server (empty: the environment's DISPLAY).
namespace x11clipboard {

// The clipboard's text as UTF-8, at most `maxBytes` of it (cut between characters); nothing when
// no program owns the clipboard, it holds no text, or its owner stops answering for
// `timeoutSeconds` (at the start or between two pieces).
std::optional<std::string> read(const std::string& display, std::size_t maxBytes, double timeoutSeconds = 1.0);

// The window that owns the clipboard now; 0 when none does (or there is no server).
unsigned long owner(const std::string& display);

}

}

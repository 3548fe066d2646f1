#pragma once

#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::display {

// The descriptor of the X connection a window's events arrive on, or -1 (not an X window):
// a loop that sleeps in its own poll watches it to wake for the window's events.
int windowConnectionFd(SDL_Window*);

// Whether an X event the desktop library passed on says the window gained (true) or lost (false)
// the keyboard's focus; none for any other event. The library reports such a change itself only
// on its first look at the connection a moment later, which a sleeping loop may not take for long.
// Changes within the window (to a child) and during keyboard grabs do not count.
std::optional<bool> focusChangeOf(SDL_Window*, const SDL_SysWMmsg&);

}

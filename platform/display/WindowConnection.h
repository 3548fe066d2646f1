#pragma once

#include <optional>

struct SDL_Window;
struct SDL_SysWMmsg;

namespace platform::display {

// The descriptor of the X connection a window's events arrive on, or -1 (not an X window):
// a loop that sleeps in its own poll watches it to wake for the window's events.
int windowConnectionFd(SDL_Window*);

// Where the window's X connection stands: the requests sent on it so far, taken only while Xlib
// holds none of its events (none then, or when the window is not on X). Reads off the connection
// come only of a request sent or of a look that queues what it read, so while the mark stands
// still after a look that found nothing, nothing of the window's has been read off it since.
std::optional<unsigned long> quietConnectionMark(SDL_Window*);

// Whether an X event the desktop library passed on says the window gained (true) or lost (false)
// the keyboard's focus; none for any other event. The library reports such a change itself only
// on its first look at the connection a moment later, which a sleeping loop may not take for long.
// Changes within the window (to a child) and during keyboard grabs do not count.
std::optional<bool> focusChangeOf(SDL_Window*, const SDL_SysWMmsg&);

}

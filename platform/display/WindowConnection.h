#pragma once

struct SDL_Window;

namespace platform::display {

// The descriptor of the X connection a window's events arrive on, or -1 (not an X window):
// a loop that sleeps in its own poll watches it to wake for the window's events.
int windowConnectionFd(SDL_Window*);

}

#pragma once

// Wheel notches sent through the X server (its XTest extension), so a notch travels the road a
// parent's does: server, socket, SDL's event reading, the client's loop. Include last: Xlib's
// macros (None, Bool, Status) must not reach the headers after it.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>

class XTestWheel {
public:
    // On DISPLAY, with the pointer moved over the program's SDL window; none when the server has
    // no XTest or there is no window.
    static std::unique_ptr<XTestWheel> overWindow()
    {
        Display* display = XOpenDisplay(nullptr);
        if (!display)
            return nullptr;
        int event = 0, error = 0, major = 0, minor = 0;
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 64 && !window; ++id)
            window = SDL_GetWindowFromID(id);
        if (!XTestQueryExtension(display, &event, &error, &major, &minor) || !window) {
            XCloseDisplay(display);
            return nullptr;
        }
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &width, &height);
        // The middle of the part of the window the screen shows.
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const int right = std::min(x + width, screenWidth), bottom = std::min(y + height, screenHeight);
        XTestFakeMotionEvent(display, DefaultScreen(display), (std::max(x, 0) + right) / 2, (std::max(y, 0) + bottom) / 2, CurrentTime);
        XSync(display, False);
        return std::unique_ptr<XTestWheel>(new XTestWheel(display));
    }

    ~XTestWheel() { XCloseDisplay(m_display); }
    XTestWheel(const XTestWheel&) = delete;
    XTestWheel& operator=(const XTestWheel&) = delete;

    // One notch (negative: down the page), pressed and released, sent at once.
    void notch(int direction)
    {
        const unsigned button = direction < 0 ? 5 : 4;
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
        XFlush(m_display);
    }

private:
    explicit XTestWheel(Display* display)
        : m_display(display)
    {
    }

    Display* m_display;
};

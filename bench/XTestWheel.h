#pragma once

// Wheel notches and mouse drags sent through the X server (its XTest extension), so they travel
// the road a parent's do: server, socket, SDL's event reading, the client's loop. Include last: Xlib's
// macros (None, Bool, Status) must not reach the headers after it.
#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>

class XTestWheel {
public:
    // On DISPLAY, with the pointer moved over the program's SDL window (across the middle, at
    // `across` of the part of the window the screen shows, from its top); none when the server
    // has no XTest or there is no window.
    static std::unique_ptr<XTestWheel> overWindow(double across = 0.5)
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
        const int pointerX = (std::max(x, 0) + right) / 2;
        const int pointerY = std::max(y, 0) + static_cast<int>((bottom - std::max(y, 0)) * across);
        XTestFakeMotionEvent(display, DefaultScreen(display), pointerX, pointerY, CurrentTime);
        XSync(display, False);
        return std::unique_ptr<XTestWheel>(new XTestWheel(display, pointerX, pointerY));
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

    // The left button pressed or released where the pointer is, sent at once.
    void press(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    // The pointer moved by that many screen pixels, sent at once.
    void moveBy(int dx, int dy)
    {
        m_x += dx;
        m_y += dy;
        XTestFakeMotionEvent(m_display, DefaultScreen(m_display), m_x, m_y, CurrentTime);
        XFlush(m_display);
    }

private:
    XTestWheel(Display* display, int x, int y)
        : m_display(display)
        , m_x(x)
        , m_y(y)
    {
    }

    Display* m_display;
    int m_x;
    int m_y;
};

/*
 * Takes the X display and window behind an SDL window from SDL and puts the callers' questions to
 * Xlib. Each function first makes sure the window system is X11, since only then are the X11
 * fields of SDL's info filled in; otherwise it answers -1 or nothing. Nothing is kept between
 * calls.
 */
#include "platform/display/WindowConnection.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace platform::display {

int windowConnectionFd(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version before it fills the struct and fails the call when it is not set.
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return -1;
    return ConnectionNumber(info.info.x11.display);
}

std::optional<unsigned long> quietConnectionMark(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    // Neither call touches the connection.
    Display* display = info.info.x11.display;
    if (XEventsQueued(display, QueuedAlready) != 0)
        return std::nullopt;
    // The serial number the next request will get, so it rises with each request sent.
    return XNextRequest(display);
}

std::optional<bool> focusChangeOf(SDL_Window* window, const SDL_SysWMmsg& message)
{
    if (message.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    const XEvent& event = message.msg.x11.event;
    if (event.type != FocusIn && event.type != FocusOut)
        return std::nullopt;
    const XFocusChangeEvent& focus = event.xfocus;
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyInferior || focus.detail == NotifyPointer)
        return std::nullopt;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Another X window's focus change says nothing about this one.
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11
        || info.info.x11.window != focus.window)
        return std::nullopt;
    return event.type == FocusIn;
}

}

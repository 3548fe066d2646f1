#pragma once

#include "platform/display/DesktopWindow.h"

#include <SDL.h>

#include <cstdint>

namespace vqtest {

// The desktop window's own image: the pixel that went to the display last.
inline std::uint32_t shownPixel(int x, int y)
{
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_Window* shown = SDL_GetWindowFromID(id)) {
            SDL_Surface* surface = SDL_GetWindowSurface(shown);
            const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
            return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
        }
    }
    return 0;
}

// A new window's first events (shown, exposed, focused) handled, and the frame they ask for
// painted.
inline void settleNewWindow(platform::display::DesktopWindow& display)
{
    for (int i = 0; i < 5; ++i) {
        display.dispatchEvents();
        display.waitForEvents(0.1, false);
    }
    display.dispatchEvents();
}

}

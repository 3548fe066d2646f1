#pragma once

#include "platform/foundation/RunLoop.h"
#include "tests/support/DesktopWindowFixture.h"

#include <SDL.h>
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace vqtest {

// The desktop window's own image: the pixel that went to the display last.
inline std::uint32_t shownPixel(int x, int y)
{
    SDL_Window* shown = shownSdlWindow();
    if (!shown)
        return 0;
    SDL_Surface* surface = SDL_GetWindowSurface(shown);
    const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
}

// Runs the main loop until the pixel the window shows passes `test` or `seconds` pass. A GLib
// source looks, so the looking is no task of the loop's own (a task would itself ask the window
// for a frame).
inline bool runUntilPixel(int x, int y, std::function<bool(std::uint32_t)> test, double seconds)
{
    struct Watch {
        int x, y;
        std::function<bool(std::uint32_t)> test;
        std::chrono::steady_clock::time_point deadline;
        bool shown = false;
    } watch{x, y, std::move(test), std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds))};
    g_timeout_add(5, [](gpointer data) -> gboolean {
        auto& w = *static_cast<Watch*>(data);
        w.shown = w.test(shownPixel(w.x, w.y));
        if (!w.shown && std::chrono::steady_clock::now() < w.deadline)
            return G_SOURCE_CONTINUE;
        platform::RunLoop::main().stop();
        return G_SOURCE_REMOVE;
    }, &watch);
    platform::RunLoop::main().run();
    return watch.shown;
}

// Runs the main loop until the window shows `colour` at the pixel or `seconds` pass.
inline bool runUntilShown(int x, int y, std::uint32_t colour, double seconds)
{
    return runUntilPixel(x, y, [colour](std::uint32_t shown) { return shown == colour; }, seconds);
}

}

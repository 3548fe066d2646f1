/*
 * Translates an SDL key press in two steps: the modifier bits are gathered first, then the key is
 * matched against the named keys, and what remains counts only as a command. A key value of zero
 * stands for no match and becomes an empty result.
 */
#include "platform/display/DesktopKeys.h"

#include <SDL.h>

namespace platform::display {

namespace {

// Each mask covers the left and the right key. Other states, such as Caps Lock, are left out.
unsigned modifiersOf(const SDL_Keysym& key)
{
    unsigned modifiers = 0;
    if (key.mod & KMOD_SHIFT)
        modifiers |= ui::KeyPress::kShift;
    if (key.mod & KMOD_CTRL)
        modifiers |= ui::KeyPress::kControl;
    if (key.mod & KMOD_ALT)
        modifiers |= ui::KeyPress::kAlt;
    return modifiers;
}

}

std::optional<ui::KeyPress> keyPressOf(const SDL_Keysym& key)
{
    const unsigned modifiers = modifiersOf(key);
    std::uint32_t keysym = 0;
    // Named keys are reported with or without modifiers: Shift and Left give kLeft with kShift.
    switch (key.sym) {
    case SDLK_BACKSPACE: keysym = ui::KeyPress::kBackspace; break;
    case SDLK_TAB: keysym = ui::KeyPress::kTab; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: keysym = ui::KeyPress::kReturn; break;
    case SDLK_ESCAPE: keysym = ui::KeyPress::kEscape; break;
    case SDLK_HOME: keysym = ui::KeyPress::kHome; break;
    case SDLK_LEFT: keysym = ui::KeyPress::kLeft; break;
    case SDLK_UP: keysym = ui::KeyPress::kUp; break;
    case SDLK_RIGHT: keysym = ui::KeyPress::kRight; break;
    case SDLK_DOWN: keysym = ui::KeyPress::kDown; break;
    case SDLK_PAGEUP: keysym = ui::KeyPress::kPageUp; break;
    case SDLK_PAGEDOWN: keysym = ui::KeyPress::kPageDown; break;
    case SDLK_END: keysym = ui::KeyPress::kEnd; break;
    case SDLK_DELETE: keysym = ui::KeyPress::kDelete; break;
    default:
        // Printable keys with Control or Alt are commands (copy, paste, select all); alone they type.
        if ((modifiers & (ui::KeyPress::kControl | ui::KeyPress::kAlt)) && key.sym >= 0x20 && key.sym < 0x7f)
            keysym = static_cast<std::uint32_t>(key.sym);
        break;
    }
    if (!keysym)
        return std::nullopt;
    return ui::KeyPress{keysym, modifiers};
}

}

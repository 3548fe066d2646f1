#include "platform/display/DesktopKeys.h"

#include <SDL.h>

namespace platform::display {

std::optional<EditKey> editKeyOf(const SDL_Keysym& key)
{
    if (key.mod & KMOD_CTRL) {
        switch (key.sym) {
        case SDLK_a: return EditKey::SelectAll;
        case SDLK_c: return EditKey::Copy;
        case SDLK_x: return EditKey::Cut;
        case SDLK_v: return EditKey::Paste;
        default: return std::nullopt;
        }
    }
    const bool shift = key.mod & KMOD_SHIFT;
    switch (key.sym) {
    case SDLK_BACKSPACE: return EditKey::Backspace;
    case SDLK_DELETE: return EditKey::Delete;
    case SDLK_LEFT: return shift ? EditKey::SelectLeft : EditKey::Left;
    case SDLK_RIGHT: return shift ? EditKey::SelectRight : EditKey::Right;
    // A one-line field has no line above or below: up and down go to its ends.
    case SDLK_UP:
    case SDLK_HOME: return shift ? EditKey::SelectHome : EditKey::Home;
    case SDLK_DOWN:
    case SDLK_END: return shift ? EditKey::SelectEnd : EditKey::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return EditKey::Return;
    case SDLK_TAB: return EditKey::Tab;
    default: return std::nullopt;
    }
}

namespace {

unsigned modifiersOf(const SDL_Keysym& key)
{
    unsigned modifiers = 0;
    if (key.mod & KMOD_SHIFT)
        modifiers |= ui::PageKey::kShift;
    if (key.mod & KMOD_CTRL)
        modifiers |= ui::PageKey::kControl;
    if (key.mod & KMOD_ALT)
        modifiers |= ui::PageKey::kAlt;
    return modifiers;
}

}

std::optional<ui::PageKey> pageKeyOf(const SDL_Keysym& key)
{
    const unsigned modifiers = modifiersOf(key);
    std::uint32_t keysym = 0;
    switch (key.sym) {
    case SDLK_BACKSPACE: keysym = 0xff08; break;
    case SDLK_TAB: keysym = 0xff09; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: keysym = 0xff0d; break;
    case SDLK_ESCAPE: keysym = 0xff1b; break;
    case SDLK_HOME: keysym = 0xff50; break;
    case SDLK_LEFT: keysym = 0xff51; break;
    case SDLK_UP: keysym = 0xff52; break;
    case SDLK_RIGHT: keysym = 0xff53; break;
    case SDLK_DOWN: keysym = 0xff54; break;
    case SDLK_PAGEUP: keysym = 0xff55; break;
    case SDLK_PAGEDOWN: keysym = 0xff56; break;
    case SDLK_END: keysym = 0xff57; break;
    case SDLK_DELETE: keysym = 0xffff; break;
    default:
        // Printable keys with Control or Alt are commands (copy, paste, select all); alone they type.
        if ((modifiers & (ui::PageKey::kControl | ui::PageKey::kAlt)) && key.sym >= 0x20 && key.sym < 0x7f)
            keysym = static_cast<std::uint32_t>(key.sym);
        break;
    }
    if (!keysym)
        return std::nullopt;
    return ui::PageKey{keysym, modifiers};
}

ui::PageKey pageKeyOf(EditKey key)
{
    constexpr unsigned shift = ui::PageKey::kShift;
    constexpr unsigned control = ui::PageKey::kControl;
    switch (key) {
    case EditKey::Backspace: return {0xff08, 0};
    case EditKey::Delete: return {0xffff, 0};
    case EditKey::Left: return {0xff51, 0};
    case EditKey::Right: return {0xff53, 0};
    case EditKey::Home: return {0xff50, 0};
    case EditKey::End: return {0xff57, 0};
    case EditKey::SelectLeft: return {0xff51, shift};
    case EditKey::SelectRight: return {0xff53, shift};
    case EditKey::SelectHome: return {0xff50, shift};
    case EditKey::SelectEnd: return {0xff57, shift};
    case EditKey::Return: return {0xff0d, 0};
    case EditKey::Tab: return {0xff09, 0};
    case EditKey::SelectAll: return {'a', control};
    case EditKey::Copy: return {'c', control};
    case EditKey::Cut: return {'x', control};
    case EditKey::Paste: return {'v', control};
    }
    return {};
}

}

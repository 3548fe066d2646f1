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
    case SDLK_BACKSPACE: keysym = ui::PageKey::kBackspace; break;
    case SDLK_TAB: keysym = ui::PageKey::kTab; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: keysym = ui::PageKey::kReturn; break;
    case SDLK_ESCAPE: keysym = ui::PageKey::kEscape; break;
    case SDLK_HOME: keysym = ui::PageKey::kHome; break;
    case SDLK_LEFT: keysym = ui::PageKey::kLeft; break;
    case SDLK_UP: keysym = ui::PageKey::kUp; break;
    case SDLK_RIGHT: keysym = ui::PageKey::kRight; break;
    case SDLK_DOWN: keysym = ui::PageKey::kDown; break;
    case SDLK_PAGEUP: keysym = ui::PageKey::kPageUp; break;
    case SDLK_PAGEDOWN: keysym = ui::PageKey::kPageDown; break;
    case SDLK_END: keysym = ui::PageKey::kEnd; break;
    case SDLK_DELETE: keysym = ui::PageKey::kDelete; break;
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
    case EditKey::Backspace: return {ui::PageKey::kBackspace, 0};
    case EditKey::Delete: return {ui::PageKey::kDelete, 0};
    case EditKey::Left: return {ui::PageKey::kLeft, 0};
    case EditKey::Right: return {ui::PageKey::kRight, 0};
    case EditKey::Home: return {ui::PageKey::kHome, 0};
    case EditKey::End: return {ui::PageKey::kEnd, 0};
    case EditKey::SelectLeft: return {ui::PageKey::kLeft, shift};
    case EditKey::SelectRight: return {ui::PageKey::kRight, shift};
    case EditKey::SelectHome: return {ui::PageKey::kHome, shift};
    case EditKey::SelectEnd: return {ui::PageKey::kEnd, shift};
    case EditKey::Return: return {ui::PageKey::kReturn, 0};
    case EditKey::Tab: return {ui::PageKey::kTab, 0};
    case EditKey::SelectAll: return {'a', control};
    case EditKey::Copy: return {'c', control};
    case EditKey::Cut: return {'x', control};
    case EditKey::Paste: return {'v', control};
    }
    return {};
}

}

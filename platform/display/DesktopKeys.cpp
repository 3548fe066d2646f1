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

}

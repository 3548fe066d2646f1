#include "platform/display/DesktopClipboard.h"

#include "platform/display/X11Clipboard.h"
#include "platform/ui/TextEditor.h"

#include <SDL.h>

#include <memory>

namespace platform::display {

namespace {

// What a paste reads of the clipboard at most: far more than the paste limit's characters take.
constexpr std::size_t kClipboardReadLimit = ui::TextEditor::kPasteLimit * 32;

}

ui::Pasteboard::Backend desktopClipboard(bool x11, std::string display)
{
    // The window that held the clipboard after our own last copy: SDL's, which answers only
    // while its events are pumped, so our own copy is read back through SDL.
    auto ownCopy = std::make_shared<unsigned long>(0);
    ui::Pasteboard::Backend backend;
    backend.read = [x11, display, ownCopy]() -> std::optional<std::string> {
        // SDL's X11 clipboard takes only text handed over at once; other programs hand over
        // anything longer than a few kilobytes in pieces.
        if (x11) {
            const unsigned long owner = x11clipboard::owner(display);
            if (owner != 0 && owner != *ownCopy)
                return x11clipboard::read(display, kClipboardReadLimit);
        }
        if (!SDL_HasClipboardText())
            return std::nullopt;
        char* text = SDL_GetClipboardText();
        if (!text)
            return std::nullopt;
        std::string copied = text;
        SDL_free(text);
        return copied;
    };
    backend.write = [x11, display, ownCopy](const std::string& text) {
        SDL_SetClipboardText(text.c_str());
        if (x11)
            *ownCopy = x11clipboard::owner(display);
    };
    return backend;
}

}

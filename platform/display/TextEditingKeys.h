#pragma once

#include <cstddef>
#include <string>

namespace platform::display {

// The editing keys of a physical keyboard, as they act on the text input that is first responder.
// The Select keys (shift held) move the caret's end of the selection and keep its other end.
enum class EditKey {
    Backspace, Delete, Left, Right, Home, End, SelectLeft, SelectRight, SelectHome, SelectEnd,
    Return, Tab, SelectAll, Copy, Cut, Paste
};

// Acts on the first responder; nothing happens without a text input in focus. Copy and cut
// leave a secure field's text off the pasteboard. Returns whether the key reached an input.
bool pressEditKey(EditKey);

// Pasted (or dropped) text goes in as one committed change of at most kPasteLimit characters,
// which the field's delegate takes or refuses as a whole. Returns whether it reached an input.
bool pasteText(const std::string&);

// The most characters one paste inserts: enough for every field of the client, little enough
// that laying the text out never stalls the window.
constexpr std::size_t kPasteLimit = 10000;

}

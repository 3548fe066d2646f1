#pragma once

#include <cstddef>
#include <string>

namespace platform::display {

// The editing keys of a physical keyboard, as they act on the text input that is first responder.
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Return, Tab, SelectAll, Copy, Cut, Paste };

// Acts on the first responder; nothing happens without a text input in focus. Copy and cut
// leave a secure field's text off the pasteboard. Returns whether the key reached an input.
bool pressEditKey(EditKey);

// Pasted (or dropped) text goes in as one committed change, cut to what the field takes: the
// longest start of it the field's delegate accepts, and never more than kPasteLimit characters.
bool pasteText(const std::string&);

// The most characters one paste inserts: enough for every field of the client, little enough
// that laying the text out never stalls the window.
constexpr std::size_t kPasteLimit = 10000;

}

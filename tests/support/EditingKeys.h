/*
 * Pairs keys with the modifiers held down, giving tests ready-made constant key presses for
 * moving, selecting, deleting and clipboard work.
 */
#pragma once

#include "platform/ui/KeyPress.h"

// The editing keys of a desktop keyboard, as the window hands them to the first responder.
namespace vqtest::keys {

using platform::ui::KeyPress;

// A zero second value means that no modifier is held.
inline constexpr KeyPress kBackspace{KeyPress::kBackspace, 0};
inline constexpr KeyPress kDelete{KeyPress::kDelete, 0};
inline constexpr KeyPress kLeft{KeyPress::kLeft, 0};
inline constexpr KeyPress kRight{KeyPress::kRight, 0};
inline constexpr KeyPress kUp{KeyPress::kUp, 0};
inline constexpr KeyPress kDown{KeyPress::kDown, 0};
inline constexpr KeyPress kHome{KeyPress::kHome, 0};
inline constexpr KeyPress kEnd{KeyPress::kEnd, 0};
// Shares its key with kLeft; only the Shift bit tells selecting from moving.
inline constexpr KeyPress kSelectLeft{KeyPress::kLeft, KeyPress::kShift};
inline constexpr KeyPress kSelectRight{KeyPress::kRight, KeyPress::kShift};
inline constexpr KeyPress kSelectUp{KeyPress::kUp, KeyPress::kShift};
inline constexpr KeyPress kSelectDown{KeyPress::kDown, KeyPress::kShift};
inline constexpr KeyPress kSelectHome{KeyPress::kHome, KeyPress::kShift};
inline constexpr KeyPress kSelectEnd{KeyPress::kEnd, KeyPress::kShift};
// Control sets this apart from kHome, as it does kTextEnd from kEnd.
inline constexpr KeyPress kTextStart{KeyPress::kHome, KeyPress::kControl};
inline constexpr KeyPress kTextEnd{KeyPress::kEnd, KeyPress::kControl};
inline constexpr KeyPress kReturn{KeyPress::kReturn, 0};
inline constexpr KeyPress kTab{KeyPress::kTab, 0};
inline constexpr KeyPress kEscape{KeyPress::kEscape, 0};
// Letter shortcuts give the character itself as the key, in lower case.
inline constexpr KeyPress kSelectAll{'a', KeyPress::kControl};
inline constexpr KeyPress kCopy{'c', KeyPress::kControl};
inline constexpr KeyPress kCut{'x', KeyPress::kControl};
inline constexpr KeyPress kPaste{'v', KeyPress::kControl};
inline constexpr KeyPress kUndo{'z', KeyPress::kControl};
// Modifiers combine as bits; the letter stays a lower-case 'z' even with Shift, so only the Shift
// bit separates this from kUndo.
inline constexpr KeyPress kRedo{'z', KeyPress::kControl | KeyPress::kShift};

}

#pragma once

#include "platform/foundation/Range.h"

#include <optional>
#include <string>

namespace platform::ui {

// What the keyboard types into: the text input that is first responder (TextField, TextView).
class KeyboardInput {
public:
    virtual ~KeyboardInput() = default;

    // Committed typing: goes through the input's delegate, which may refuse it.
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    // Uncommitted composition (a Chinese input method's pinyin): shown in the text at once,
    // not offered to the delegate until committed.
    virtual void setMarkedText(const std::string& text) = 0;
    // Replaces the marked text with `text` as a committed change (delegate asked).
    virtual void commitMarkedText(const std::string& text) = 0;
    virtual std::optional<Range> markedTextRange() const = 0;
    // The return key: a field asks its delegate, a multi-line text inserts a line break.
    virtual void returnKey() = 0;
};

}

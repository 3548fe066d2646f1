#pragma once

#include "platform/foundation/Range.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextEditor.h"

#include <string>

namespace platform::ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// What the one-line field and the multi-line text view share as keyboard inputs: the editor of
// their text, the focus handover with the keyboard, and the keys they take while in focus.
// `Base` is the view the input is built on; the input answers the hooks for its own delegate.
template <class Base>
class TextInput : public Base, public TextEditor {
public:
    using Base::Base;

    bool hasText() const { return !text().empty(); }

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    bool isEditing() const { return m_isEditing; }
    void setSelectedRange(Range range) { select(range); }

    // Focus: the delegate may refuse either way; the keyboard hears of the handover.
    bool becomeFirstResponder() override
    {
        if (this->isFirstResponder())
            return true;
        if (!this->canBecomeFirstResponder())
            return false;
        if (!shouldBeginEditing())
            return false;
        Keyboard& keyboard = Keyboard::shared();
        keyboard.inputWillBegin();
        const bool became = Responder::becomeFirstResponder();
        keyboard.inputBeginDone();
        return became;
    }

    bool resignFirstResponder() override
    {
        if (!this->isFirstResponder())
            return true;
        if (!shouldEndEditing())
            return false;
        return Responder::resignFirstResponder();
    }

    bool keyDown(const KeyPress& key) override
    {
        return (this->isFirstResponder() && editKey(key)) || Base::keyDown(key);
    }

protected:
    // The delegate's answers; no delegate allows.
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    // After the focus came or went: tell the delegate and the observers.
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;

    View& editorView() override { return *this; }

    void didBecomeFirstResponder() override
    {
        m_isEditing = true;
        Keyboard::shared().inputDidBegin();
        didBeginEditing();
    }

    void didResignFirstResponder() override
    {
        m_editing.unmark();
        pointerReleased();
        m_isEditing = false;
        // The caret and the selection go.
        this->setNeedsDisplay();
        didEndEditing();
        Keyboard::shared().inputDidEnd();
    }

private:
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    bool m_isEditing = false;
};

}

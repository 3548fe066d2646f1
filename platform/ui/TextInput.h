#pragma once

#include "platform/foundation/Range.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardEditing.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/Responder.h"

#include <optional>
#include <string>

namespace platform::ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// What the one-line field and the multi-line text view share as keyboard inputs: the edited text,
// the focus handover with the keyboard, and committed typing that passes the delegate first.
// `Base` is the view the input is built on; the input answers the hooks for its own delegate.
template <class Base>
class TextInput : public Base, public KeyboardInput {
public:
    using Base::Base;

    const std::string& text() const { return m_editing.text(); }
    bool hasText() const { return !text().empty(); }

    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }

    bool isEditing() const { return m_isEditing; }
    Range selectedRange() const { return m_editing.selectedRange(); }
    void setSelectedRange(Range range)
    {
        m_editing.setSelectedRange(range);
        this->setNeedsDisplay();
    }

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

    void insertText(const std::string& text) override
    {
        if (acceptsTyping() && m_editing.insert(text, shouldChange()))
            textDidChange();
    }

    void deleteBackward() override
    {
        if (acceptsTyping() && m_editing.deleteBackward(shouldChange()))
            textDidChange();
    }

    void setMarkedText(const std::string& text) override
    {
        if (acceptsTyping() && m_editing.setMarked(text))
            textDidChange();
    }

    void commitMarkedText(const std::string& text) override
    {
        if (acceptsTyping() && m_editing.commitMarked(text, shouldChange()))
            textDidChange();
    }

    std::optional<Range> markedTextRange() const override { return m_editing.markedRange(); }

protected:
    // The delegate's answers; no delegate allows.
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    virtual bool shouldChangeText(Range range, const std::string& replacement) = 0;
    // Whether typing reaches the text at all.
    virtual bool acceptsTyping() const { return true; }
    // After every change made by typing: tell the delegate and the observers.
    virtual void textDidChange() = 0;
    // After the focus came or went: tell the delegate and the observers.
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;

    void didBecomeFirstResponder() override
    {
        m_isEditing = true;
        Keyboard::shared().inputDidBegin();
        didBeginEditing();
    }

    void didResignFirstResponder() override
    {
        m_editing.unmark();
        m_isEditing = false;
        // The caret and the selection go.
        this->setNeedsDisplay();
        didEndEditing();
        Keyboard::shared().inputDidEnd();
    }

    KeyboardEditing m_editing;

private:
    KeyboardEditing::ShouldChange shouldChange()
    {
        return [this](Range range, const std::string& replacement) { return shouldChangeText(range, replacement); };
    }

    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    bool m_isEditing = false;
};

}

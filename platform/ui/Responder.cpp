/*
 * Keeps track of which responder has the focus and passes unhandled input along the next-responder
 * chain. Focus lives in slots: a responder takes the one focusSlot() names, after its holder has
 * resigned, and m_slot leads back to it for the focus checks and for giving it up. The hooks run
 * after the slot has changed. Input that reaches the end of the chain is dropped, and keys and
 * wheel turns then answer false.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform::ui {

Responder::~Responder()
{
    if (m_slot)
        m_slot->release();
}

FocusSlot& Responder::slotOutsideWindows()
{
    static FocusSlot slot;
    return slot;
}

Responder* Responder::firstResponder()
{
    const FocusSlot& outside = slotOutsideWindows();
    if (auto key = Application::sharedApplication().keyWindow(); key && key->focus().holder()) {
        const FocusSlot& inKey = key->focus();
        // The outside focus wins only when it was taken strictly later than the key window's.
        return outside.holder() && outside.takenAt() > inKey.takenAt() ? outside.holder() : inKey.holder();
    }
    return FocusSlot::latestFocused();
}

void Responder::touchesBegan(const Touch& touch)
{
    if (Responder* next = nextResponder())
        next->touchesBegan(touch);
}

void Responder::touchesMoved(const Touch& touch)
{
    if (Responder* next = nextResponder())
        next->touchesMoved(touch);
}

void Responder::touchesEnded(const Touch& touch)
{
    if (Responder* next = nextResponder())
        next->touchesEnded(touch);
}

void Responder::touchesCancelled(const Touch& touch)
{
    if (Responder* next = nextResponder())
        next->touchesCancelled(touch);
}

bool Responder::keyDown(const KeyPress& key)
{
    Responder* next = nextResponder();
    return next && next->keyDown(key);
}

bool Responder::scrollWheel(const WheelTurn& turn)
{
    Responder* next = nextResponder();
    return next && next->scrollWheel(turn);
}

bool Responder::becomeFirstResponder()
{
    // A responder already focused succeeds without its hook running again.
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    FocusSlot& slot = focusSlot();
    // A holder that refuses to resign keeps the focus, and this call changes nothing.
    if (Responder* current = slot.holder(); current && !current->resignFirstResponder())
        return false;
    slot.hold(*this);
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    m_slot->release();
    didResignFirstResponder();
    return true;
}

void Responder::carryFocus()
{
    if (!isFirstResponder())
        return;
    FocusSlot& destination = focusSlot();
    if (&destination == m_slot)
        return;
    // The holder there is not asked, only told afterwards. The moving responder gets neither hook
    // from here, as it stays focused throughout.
    forceResignFirstResponder(destination);
    destination.hold(*this);
}

void Responder::forceResignFirstResponder(FocusSlot& slot)
{
    if (!slot.focuses())
        return;
    if (Responder* current = slot.release())
        current->didResignFirstResponder();
}

}

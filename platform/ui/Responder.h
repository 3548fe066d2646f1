#pragma once

#include "platform/ui/FocusSlot.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WheelTurn.h"

namespace platform::ui {

class View;

// Base of views and controllers: the chain along which unhandled touches, keys and wheel turns
// travel, and first responder tracking (the focused input that owns the keyboard). Each window
// keeps its own first responder; responders in no window share one of the process, and a view
// focused there moves to its window's when it joins one.
class Responder {
public:
    virtual ~Responder();

    // A view's next responder is its controller when it is one's root view, else its superview.
    virtual Responder* nextResponder() const { return nullptr; }

    // Default behaviour: pass the touch along the chain.
    virtual void touchesBegan(const Touch&);
    virtual void touchesMoved(const Touch&);
    virtual void touchesEnded(const Touch&);
    virtual void touchesCancelled(const Touch&);
    // Keys go to the first responder, wheel turns to the view under the pointer; each passes what
    // it does not take to its next responder. Returns whether someone along the chain took it.
    virtual bool keyDown(const KeyPress&);
    virtual bool scrollWheel(const WheelTurn&);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Returns whether this responder is first responder afterwards.
    virtual bool becomeFirstResponder();
    // Returns whether this responder gave up first responder status (true when it did not hold it).
    virtual bool resignFirstResponder();
    bool isFirstResponder() const { return m_slot && m_slot->focuses(); }

    // The key window's first responder, unless one in no window was focused since; without a
    // focus in the key window, the one focused last anywhere; else nullptr.
    static Responder* firstResponder();

    // Whether this responder is the view or lies inside it; only views are in any.
    virtual bool isWithin(const View&) const { return false; }
    // Whether this responder, kept aside while something covered it, may take the focus back.
    virtual bool canTakeFocusBack() const { return canBecomeFirstResponder(); }

protected:
    // Hooks for subclasses that must react to gaining or losing focus (text inputs).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Where this responder's focus is kept: the process's slot for responders in no window.
    virtual FocusSlot& focusSlot() { return slotOutsideWindows(); }
    static FocusSlot& slotOutsideWindows();
    // A focused responder that moved (a view into, out of or between windows) takes its focus to
    // where it now belongs, from whoever held that.
    void carryFocus();
    // Takes the slot's focus away whether or not the holder objects (endEditing(true)).
    static void forceResignFirstResponder(FocusSlot&);

private:
    friend class FocusSlot;

    FocusSlot* m_slot = nullptr;
};

}

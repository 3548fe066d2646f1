#pragma once

#include "platform/ui/KeyPress.h"
#include "platform/ui/Touch.h"
#include "platform/ui/WheelTurn.h"

namespace platform::ui {

// Base of views and controllers: the chain along which unhandled touches, keys and wheel turns
// travel, and first responder tracking (the focused input that owns the keyboard).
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
    bool isFirstResponder() const { return s_firstResponder == this; }

    // The one first responder of the process (one key window), or nullptr.
    static Responder* firstResponder() { return s_firstResponder; }

protected:
    // Hooks for subclasses that must react to gaining or losing focus (text inputs).
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
    // Takes first responder status away whether or not the holder objects (endEditing(true)).
    static void forceResignFirstResponder();

private:
    static inline Responder* s_firstResponder = nullptr;
};

}

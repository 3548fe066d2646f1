#include "platform/ui/Responder.h"

namespace platform::ui {

Responder::~Responder()
{
    if (s_firstResponder == this)
        s_firstResponder = nullptr;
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
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (s_firstResponder && !s_firstResponder->resignFirstResponder())
        return false;
    s_firstResponder = this;
    didBecomeFirstResponder();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    s_firstResponder = nullptr;
    didResignFirstResponder();
    return true;
}

void Responder::forceResignFirstResponder()
{
    if (Responder* current = s_firstResponder) {
        s_firstResponder = nullptr;
        current->didResignFirstResponder();
    }
}

}

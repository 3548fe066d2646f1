#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/ui/KeyPress.h"

typedef struct _GtkWidget GtkWidget;

namespace platform::web {

// Hands a page's web view the toolkit events a mouse and keyboard on it would make. Positions are
// in the view's pixels.
// The pointer moving to a place, with the left button held or not.
void sendPointerMotion(GtkWidget* view, Point pixels, bool buttonHeld);
// The left button pressed or released there. Presses close together in time and place are the
// engine's double click.
void sendButton(GtkWidget* view, Point pixels, bool down);
// Smooth scrolling by wheel notches (positive y: away from the person, the page comes down).
void sendWheel(GtkWidget* view, Point pixels, Point notches);
void sendKey(GtkWidget* view, const ui::KeyPress&);
// The character typed as a desktop keyboard types it, pressed and released: by the plain or
// shifted key of the keyboard's first layout that types it, else as a key of its own that types
// just it (as a desktop sends characters its layout lacks).
void sendTypedCharacter(GtkWidget* view, char32_t character);
void sendFocus(GtkWidget* view, bool in);

}

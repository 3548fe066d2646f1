/*
 * Builds GDK events by hand and passes them to the page's widget, so the page sees a mouse and
 * keyboard that are not really there. Each send function first checks that the widget has a GDK
 * window, since an event must name one, and otherwise does nothing. It then fills an event from
 * eventFor and gives it to deliver, which hands it over and frees it before returning. Keys take
 * one more step through pressAndRelease, and the keymap lookups supply the hardware code and Shift
 * state that go with a key value.
 */
#include "platform/web/PageInputEvents.h"

#include <gtk/gtk.h>

#include <optional>

namespace platform::web {

namespace {

// Microseconds cut down to the milliseconds GDK events carry: 5,000,000 becomes 5000. The 32-bit
// value wraps after about 49.7 days of uptime.
guint32 eventTime()
{
    return static_cast<guint32>(g_get_monotonic_time() / 1000);
}

// Null when the display has no seat; eventFor then leaves the event's device unset.
GdkDevice* pointerDevice()
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

GdkDevice* keyboardDevice()
{
    GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
    return seat ? gdk_seat_get_keyboard(seat) : nullptr;
}

// The view must already have its window. The event needs its own reference to it, because
// gdk_event_free gives one back. The caller owns the event until deliver takes it.
GdkEvent* eventFor(GtkWidget* view, GdkEventType type, GdkDevice* device)
{
    GdkEvent* event = gdk_event_new(type);
    event->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->any.send_event = TRUE;
    if (device)
        gdk_event_set_device(event, device);
    return event;
}

void deliver(GtkWidget* view, GdkEvent* event)
{
    gtk_widget_event(view, event);
    gdk_event_free(event);
}

GdkKeymap* desktopKeymap() { return gdk_keymap_get_for_display(gdk_display_get_default()); }

void pressAndRelease(GtkWidget* view, guint keyval, guint state, guint16 keycode)
{
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = eventFor(view, type, keyboardDevice());
        event->key.time = eventTime();
        event->key.keyval = keyval;
        event->key.state = state;
        event->key.hardware_keycode = keycode;
        // A heap copy, not a literal: gdk_event_free releases this string with g_free.
        event->key.string = g_strdup("");
        deliver(view, event);
    }
}

// The key of the keyboard's first layout that types the character, alone or with Shift: what a
// plain key press types.
std::optional<GdkKeymapKey> typingKey(char32_t character)
{
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    std::optional<GdkKeymapKey> typing;
    if (gdk_keymap_get_entries_for_keyval(desktopKeymap(), gdk_unicode_to_keyval(character), &keys, &count)) {
        for (gint i = 0; i < count && !typing; ++i) {
            // Group 0 is the first layout; level 0 is the plain key and level 1 the shifted one.
            // Characters reached only by higher levels or another layout count as having no key.
            // The first match wins.
            if (keys[i].group == 0 && keys[i].level <= 1)
                typing = keys[i];
        }
    }
    g_free(keys);
    return typing;
}

// Translates our modifier bits to GDK's one by one, so Shift with Control gives both masks; bits
// other than these three are dropped.
guint modifierState(unsigned modifiers)
{
    guint state = 0;
    if (modifiers & ui::KeyPress::kShift)
        state |= GDK_SHIFT_MASK;
    if (modifiers & ui::KeyPress::kControl)
        state |= GDK_CONTROL_MASK;
    if (modifiers & ui::KeyPress::kAlt)
        state |= GDK_MOD1_MASK;
    return state;
}

}

void sendPointerMotion(GtkWidget* view, Point pixels, bool buttonHeld)
{
    if (!gtk_widget_get_window(view))
        return;
    GdkEvent* motion = eventFor(view, GDK_MOTION_NOTIFY, pointerDevice());
    motion->motion.time = eventTime();
    motion->motion.x = motion->motion.x_root = pixels.x;
    motion->motion.y = motion->motion.y_root = pixels.y;
    motion->motion.state = buttonHeld ? GDK_BUTTON1_MASK : 0;
    deliver(view, motion);
}

void sendButton(GtkWidget* view, Point pixels, bool down)
{
    if (!gtk_widget_get_window(view))
        return;
    GdkEvent* button = eventFor(view, down ? GDK_BUTTON_PRESS : GDK_BUTTON_RELEASE, pointerDevice());
    button->button.time = eventTime();
    button->button.x = button->button.x_root = pixels.x;
    button->button.y = button->button.y_root = pixels.y;
    button->button.button = 1;
    // GDK's state describes the moment before the event: no button is held yet at the press, and
    // the left one still is at the release.
    button->button.state = down ? 0 : GDK_BUTTON1_MASK;
    deliver(view, button);
}

void sendWheel(GtkWidget* view, Point pixels, Point notches)
{
    if (!gtk_widget_get_window(view))
        return;
    GdkEvent* scroll = eventFor(view, GDK_SCROLL, pointerDevice());
    scroll->scroll.time = eventTime();
    scroll->scroll.x = scroll->scroll.x_root = pixels.x;
    scroll->scroll.y = scroll->scroll.y_root = pixels.y;
    scroll->scroll.direction = GDK_SCROLL_SMOOTH;
    // GDK's deltas run the other way: one notch away from the person, y = 1, becomes delta_y = -1,
    // which scrolls up.
    scroll->scroll.delta_x = -notches.x;
    scroll->scroll.delta_y = -notches.y;
    deliver(view, scroll);
}

void sendKey(GtkWidget* view, const ui::KeyPress& key)
{
    if (!gtk_widget_get_window(view))
        return;
    guint16 keycode = 0;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    // Takes the first entry whatever its layout or level, unlike typingKey, since the modifiers
    // come from the caller. A key value the keymap lacks goes out with keycode 0.
    if (gdk_keymap_get_entries_for_keyval(desktopKeymap(), key.key, &keys, &count) && count > 0)
        keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    pressAndRelease(view, key.key, modifierState(key.modifiers), keycode);
}

void sendTypedCharacter(GtkWidget* view, char32_t character)
{
    if (!gtk_widget_get_window(view))
        return;
    const auto typing = typingKey(character);
    // On a US layout "A" is found at level 1 and is sent with Shift, "a" at level 0 without. With
    // no typing key, the state and keycode are 0 and the key value alone carries the character.
    const guint state = typing && typing->level == 1 ? GDK_SHIFT_MASK : 0;
    pressAndRelease(view, gdk_unicode_to_keyval(character), state, typing ? static_cast<guint16>(typing->keycode) : 0);
}

void sendFocus(GtkWidget* view, bool in)
{
    if (!gtk_widget_get_window(view))
        return;
    // The widget becomes its window's focus widget before it hears of the focus. Losing focus
    // sends the event alone.
    if (in)
        gtk_widget_grab_focus(view);
    GdkEvent* focus = eventFor(view, GDK_FOCUS_CHANGE, keyboardDevice());
    focus->focus_change.in = in ? TRUE : FALSE;
    deliver(view, focus);
}

}

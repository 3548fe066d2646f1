/*
 * Gives WebKit an input method context whose composition is set from outside by setPreedit and
 * commitText. Both change the stored string first and then emit the context's signals, because a
 * listener reads the new composition back through getPreedit. Key events are never consumed here,
 * and the focus, caret and surrounding-text notices are ignored.
 */
#include "platform/web/PageInputMethod.h"

#include <webkit2/webkit2.h>

#include <glib-object.h>

// A WebKitInputMethodContext subclass whose composition comes from our window, not from a
// toolkit input method.
struct VqPageInputMethod {
    // Must stay the first member: GObject and the casts here treat a pointer to the instance as a
    // pointer to its parent.
    WebKitInputMethodContext parent;
    // Owned by the instance and freed with g_free; null while nothing is being composed.
    gchar* preedit;
};

struct VqPageInputMethodClass {
    WebKitInputMethodContextClass parent;
};

G_DEFINE_TYPE(VqPageInputMethod, vq_page_input_method, WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

namespace {

// An unchecked cast, so the context must be one that makePageInputMethod created.
VqPageInputMethod* self(WebKitInputMethodContext* context)
{
    return reinterpret_cast<VqPageInputMethod*>(context);
}

void getPreedit(WebKitInputMethodContext* context, gchar** text, GList** underlines, guint* cursorOffset)
{
    const gchar* preedit = self(context)->preedit ? self(context)->preedit : "";
    // Counted in characters, not bytes: "你好" is 6 bytes but gives 2, so the underline runs from 0
    // to 2 and the cursor sits at 2, after the text. Each out pointer may be null, and the caller
    // owns what it receives.
    const glong length = g_utf8_strlen(preedit, -1);
    if (text)
        *text = g_strdup(preedit);
    if (underlines) {
        *underlines = nullptr;
        if (length > 0)
            *underlines = g_list_append(nullptr, webkit_input_method_underline_new(0, static_cast<guint>(length)));
    }
    if (cursorOffset)
        *cursorOffset = static_cast<guint>(length);
}

// Keys reach the page as keys: the composition already happened in our window.
gboolean filterKeyEvent(WebKitInputMethodContext*, GdkEventKey*) { return FALSE; }
void noFocusChange(WebKitInputMethodContext*) {}
void noCursorArea(WebKitInputMethodContext*, int, int, int, int) {}
void noSurrounding(WebKitInputMethodContext*, const gchar*, guint, guint, guint) {}
void noPreeditSetting(WebKitInputMethodContext*, gboolean) {}

// Drops the composition without emitting a signal, unlike commitText; the next setPreedit with
// text therefore starts a new one.
void resetPreedit(WebKitInputMethodContext* context)
{
    g_clear_pointer(&self(context)->preedit, g_free);
}

void finalize(GObject* object)
{
    g_free(reinterpret_cast<VqPageInputMethod*>(object)->preedit);
    // Chained up last, since the parent's finalize ends the object.
    G_OBJECT_CLASS(vq_page_input_method_parent_class)->finalize(object);
}

}

static void vq_page_input_method_class_init(VqPageInputMethodClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalize;
    auto* context = WEBKIT_INPUT_METHOD_CONTEXT_CLASS(klass);
    context->get_preedit = getPreedit;
    context->filter_key_event = filterKeyEvent;
    context->notify_focus_in = noFocusChange;
    context->notify_focus_out = noFocusChange;
    context->notify_cursor_area = noCursorArea;
    context->notify_surrounding = noSurrounding;
    context->set_enable_preedit = noPreeditSetting;
    context->reset = resetPreedit;
}

static void vq_page_input_method_init(VqPageInputMethod* method)
{
    method->preedit = nullptr;
}

namespace platform::web {

WebKitInputMethodContext* makePageInputMethod()
{
    return WEBKIT_INPUT_METHOD_CONTEXT(g_object_new(vq_page_input_method_get_type(), nullptr));
}

void commitText(WebKitInputMethodContext* context, const std::string& text)
{
    // The composition ends before the text arrives: the string is cleared first, so a listener to
    // "preedit-changed" reads an empty one. With empty text this only ends the composition.
    if (hasPreedit(context)) {
        g_clear_pointer(&self(context)->preedit, g_free);
        g_signal_emit_by_name(context, "preedit-changed");
        g_signal_emit_by_name(context, "preedit-finished");
    }
    if (!text.empty())
        g_signal_emit_by_name(context, "committed", text.c_str());
}

void setPreedit(WebKitInputMethodContext* context, const std::string& text)
{
    // Taken before the string is replaced, as it decides which signals go out. From nothing to
    // "ni": started, changed. From "ni" to "你": changed only. From "你" to empty: changed,
    // finished.
    const bool had = hasPreedit(context);
    if (!had && text.empty())
        return;
    g_free(self(context)->preedit);
    self(context)->preedit = text.empty() ? nullptr : g_strdup(text.c_str());
    if (!had)
        g_signal_emit_by_name(context, "preedit-started");
    g_signal_emit_by_name(context, "preedit-changed");
    if (text.empty())
        g_signal_emit_by_name(context, "preedit-finished");
}

// Accepts a null context and answers false; setPreedit and commitText need a real one when they
// have text to pass.
bool hasPreedit(WebKitInputMethodContext* context)
{
    return context && self(context)->preedit && *self(context)->preedit;
}

}

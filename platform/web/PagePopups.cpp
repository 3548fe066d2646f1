#include "platform/web/PagePopups.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/web/ProcessResponsiveness.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace platform::web {

namespace {

constexpr const char* kTextNoFileChoice = "此页面无法选择文件";

// A dialog the page waits on: closed once, with the parent's answer or, when the answer is
// dropped, as refused.
struct WaitingDialog {
    WaitingDialog(WebKitScriptDialog* waiting, std::shared_ptr<void> open)
        : dialog(webkit_script_dialog_ref(waiting))
        , pageWaits(std::move(open))
    {
    }
    ~WaitingDialog()
    {
        webkit_script_dialog_close(dialog);
        webkit_script_dialog_unref(dialog);
    }
    WaitingDialog(const WaitingDialog&) = delete;
    WaitingDialog& operator=(const WaitingDialog&) = delete;

    WebKitScriptDialog* dialog;
    std::shared_ptr<void> pageWaits;
};

struct WaitingMenu {
    explicit WaitingMenu(WebKitOptionMenu* waiting) : menu(WEBKIT_OPTION_MENU(g_object_ref(waiting))) {}
    ~WaitingMenu()
    {
        webkit_option_menu_close(menu);
        g_object_unref(menu);
    }
    WaitingMenu(const WaitingMenu&) = delete;
    WaitingMenu& operator=(const WaitingMenu&) = delete;

    WebKitOptionMenu* menu;
};

std::optional<ui::PageDialog::Kind> kindOf(WebKitScriptDialogType type)
{
    switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: return ui::PageDialog::Kind::Alert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM: return ui::PageDialog::Kind::Confirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: return ui::PageDialog::Kind::Prompt;
    default: return std::nullopt;
    }
}

}

PagePopups::PagePopups(WebKitWebView* view, const ui::WebEngine::Events& events)
    : m_view(view)
    , m_events(events)
{
    g_signal_connect(view, "script-dialog", G_CALLBACK(scriptDialog), this);
    g_signal_connect(view, "show-option-menu", G_CALLBACK(optionMenu), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(contextMenu), this);
    g_signal_connect(view, "run-file-chooser", G_CALLBACK(fileChooser), this);
    g_signal_connect(view, "run-color-chooser", G_CALLBACK(colourChooser), this);
    g_signal_connect(view, "print", G_CALLBACK(print), this);
    g_signal_connect(view, "authenticate", G_CALLBACK(authenticate), this);
    g_signal_connect(view, "enter-fullscreen", G_CALLBACK(refuse), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
    m_window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (GTK_IS_WINDOW(m_window))
        g_signal_connect_after(m_window, "set-focus", G_CALLBACK(focusMoved), this);
    else
        m_window = nullptr;
}

PagePopups::~PagePopups()
{
    if (m_window)
        g_signal_handlers_disconnect_by_data(m_window, this);
    g_signal_handlers_disconnect_by_data(m_view, this);
}

void PagePopups::focusMoved(GtkWindow*, GtkWidget* focus, PagePopups*)
{
    GtkWidget* popover = focus ? gtk_widget_get_ancestor(focus, GTK_TYPE_POPOVER) : nullptr;
    // The engine's date picker is a popover in our offscreen window, which the parent never sees.
    // Left modal, it holds the window's focus, and the engine destroys it from its "closed" signal,
    // before the toolkit hands the focus back: the window keeps a freed widget as its focus. Not
    // modal, the focus goes back to the page at once and the picker ends with the field's focus.
    if (popover && gtk_popover_get_modal(GTK_POPOVER(popover)))
        gtk_popover_set_modal(GTK_POPOVER(popover), FALSE);
}

void PagePopups::loadChanged(WebKitWebView*, int event, PagePopups* popups)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    popups->m_dialogsDropped = false;
    popups->m_burst = 0;
    popups->m_lastDialog = -1;
}

bool PagePopups::admitsDialog()
{
    if (m_dialogsDropped)
        return false;
    const double now = Clock::shared().now();
    m_burst = m_lastDialog >= 0 && now - m_lastDialog <= kBurstSeconds ? m_burst + 1 : 1;
    m_lastDialog = now;
    if (m_burst <= kDialogsInABurst)
        return true;
    Log::write("web: the page opened dialogs one after another; its further dialogs are dropped until it loads again");
    m_dialogsDropped = true;
    return false;
}

int PagePopups::scriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, PagePopups* popups)
{
    const auto kind = kindOf(webkit_script_dialog_get_dialog_type(dialog));
    if (!kind) {
        // Leaving a page is never held up by the page.
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        return TRUE;
    }
    // Dropped at once: the engine closes what is not kept past the signal.
    if (!popups->m_events.dialog || !popups->admitsDialog()) {
        if (*kind == ui::PageDialog::Kind::Confirm)
            webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        return TRUE;
    }
    // Until it is closed, the page waits: an unanswered dialog closes as refused.
    auto waiting = std::make_shared<WaitingDialog>(dialog, ProcessResponsiveness::shared().dialogOpen());
    ui::PageDialog request;
    request.kind = *kind;
    const char* message = webkit_script_dialog_get_message(dialog);
    request.message = message ? message : "";
    if (*kind == ui::PageDialog::Kind::Prompt) {
        const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
        request.defaultText = text ? text : "";
    }
    popups->m_events.dialog(request, [waiting, kind = *kind](bool accepted, const std::string& text) mutable {
        if (!waiting)
            return;
        if (kind == ui::PageDialog::Kind::Confirm)
            webkit_script_dialog_confirm_set_confirmed(waiting->dialog, accepted);
        if (kind == ui::PageDialog::Kind::Prompt && accepted)
            webkit_script_dialog_prompt_set_text(waiting->dialog, text.c_str());
        // Closed on the next turn: an answer given at once (no screen to show it on) comes while
        // the engine is still inside its signal, where closing the dialog frees it under the engine.
        dispatch::mainQueue().async([closing = std::move(waiting)] {});
    });
    return TRUE;
}

int PagePopups::optionMenu(WebKitWebView*, WebKitOptionMenu* menu, GdkEvent*, GdkRectangle*, PagePopups* popups)
{
    auto waiting = std::make_shared<WaitingMenu>(menu);
    if (!popups->m_events.optionMenu) {
        // Closed once the engine has finished showing it.
        dispatch::mainQueue().async([waiting] {});
        return TRUE;
    }
    ui::PageOptionMenu request;
    const guint count = webkit_option_menu_get_n_items(menu);
    for (guint i = 0; i < count; ++i) {
        WebKitOptionMenuItem* item = webkit_option_menu_get_item(menu, i);
        if (webkit_option_menu_item_is_group_label(item))
            continue;
        const char* label = webkit_option_menu_item_get_label(item);
        request.items.push_back({label ? label : "", webkit_option_menu_item_is_enabled(item) != FALSE, static_cast<int>(i)});
    }
    popups->m_events.optionMenu(request, [waiting](std::optional<int> chosen) mutable {
        if (!waiting)
            return;
        if (chosen && *chosen >= 0 && static_cast<guint>(*chosen) < webkit_option_menu_get_n_items(waiting->menu))
            webkit_option_menu_activate_item(waiting->menu, static_cast<guint>(*chosen));
        waiting.reset();
    });
    return TRUE;
}

int PagePopups::contextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, PagePopups*) { return TRUE; }

int PagePopups::fileChooser(WebKitWebView*, WebKitFileChooserRequest* request, PagePopups* popups)
{
    webkit_file_chooser_request_cancel(request);
    Log::write("web: the page asked to choose a file; refused");
    // The parent tapped 选择文件: a button that does nothing would leave them waiting.
    if (popups->m_events.dialog) {
        ui::PageDialog notice;
        notice.message = kTextNoFileChoice;
        popups->m_events.dialog(notice, [](bool, const std::string&) {});
    }
    return TRUE;
}

int PagePopups::colourChooser(WebKitWebView*, WebKitColorChooserRequest* request, PagePopups*)
{
    webkit_color_chooser_request_cancel(request);
    return TRUE;
}

int PagePopups::print(WebKitWebView*, WebKitPrintOperation*, PagePopups*) { return TRUE; }

int PagePopups::authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, PagePopups*)
{
    webkit_authentication_request_cancel(request);
    return TRUE;
}

int PagePopups::refuse(WebKitWebView*, PagePopups*) { return TRUE; }

}

#pragma once

#include "platform/ui/WebEngine.h"

#include <memory>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitScriptDialog WebKitScriptDialog;
typedef struct _WebKitOptionMenu WebKitOptionMenu;
typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitFileChooserRequest WebKitFileChooserRequest;
typedef struct _WebKitColorChooserRequest WebKitColorChooserRequest;
typedef struct _WebKitPrintOperation WebKitPrintOperation;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;
typedef struct _cairo_rectangle_int cairo_rectangle_int_t;
typedef cairo_rectangle_int_t GdkRectangle;
typedef union _GdkEvent GdkEvent;
typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace platform::web {

// What a page asks the engine to pop up. Script dialogs and option menus go to the web view,
// which shows them inside the window as the platform's alert and action sheet; everything the
// engine would open as its own toolkit window (context menus, file, colour and print dialogs,
// sign-in dialogs, full screen) is refused; a file choice the parent asked for is told refused. A page that opens dialogs one after another quickly
// gets no more of them until it loads again. While a dialog waits for the parent, the page's
// silence is not counted against it. The engine's date picker (a toolkit popover nobody sees)
// never keeps the keyboard focus from the page.
class PagePopups {
public:
    PagePopups(WebKitWebView*, const ui::WebEngine::Events&);
    ~PagePopups();
    PagePopups(const PagePopups&) = delete;
    PagePopups& operator=(const PagePopups&) = delete;

    // Dialogs a page may open in a row, each within kBurstSeconds of the one before, before its
    // further dialogs are dropped.
    static constexpr int kDialogsInABurst = 3;
    static constexpr double kBurstSeconds = 5;

private:
    static int scriptDialog(WebKitWebView*, WebKitScriptDialog*, PagePopups*);
    static int optionMenu(WebKitWebView*, WebKitOptionMenu*, GdkEvent*, GdkRectangle*, PagePopups*);
    static int contextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, PagePopups*);
    static int fileChooser(WebKitWebView*, WebKitFileChooserRequest*, PagePopups*);
    static int colourChooser(WebKitWebView*, WebKitColorChooserRequest*, PagePopups*);
    static int print(WebKitWebView*, WebKitPrintOperation*, PagePopups*);
    static int authenticate(WebKitWebView*, WebKitAuthenticationRequest*, PagePopups*);
    static int refuse(WebKitWebView*, PagePopups*);
    static void loadChanged(WebKitWebView*, int event, PagePopups*);
    static void focusMoved(GtkWindow*, GtkWidget* focus, PagePopups*);

    // Counts a dialog of the page; false once the page has opened too many too quickly.
    bool admitsDialog();

    WebKitWebView* m_view;
    // The view's offscreen toplevel, whose focus the engine's own popovers must not keep.
    GtkWidget* m_window = nullptr;
    const ui::WebEngine::Events& m_events;
    int m_burst = 0;
    double m_lastDialog = -1;
    bool m_dialogsDropped = false;
};

}

#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebNavigationType.h"
#include "platform/web/BridgeCallLimits.h"

#include <memory>
#include <string>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _GtkWidget GtkWidget;

namespace platform::web {

class WebEngineWebKit;

// Turns the engine's signals into the web view's events: navigation policy (the screens decide),
// load start / finish / failure, progress, the bridge's script messages, new-window requests
// (they load in the same view), a crashed web process and changed pixels. Also ends a load that
// outlasts its request's time-out.
class PageEventSink {
public:
    explicit PageEventSink(WebEngineWebKit&);
    ~PageEventSink();
    PageEventSink(const PageEventSink&) = delete;
    PageEventSink& operator=(const PageEventSink&) = delete;

    void connect(WebKitWebView*, WebKitUserContentManager*, GtkWidget* window);
    // Hears nothing more: before the view goes.
    void disconnect();
    // A load the client asked for: its policy decision was already taken by the screen.
    void nativeLoadStarting(const std::string& url, ui::WebNavigationType, double timeoutSeconds);
    void stopped();
    bool isLoading() const { return m_loading || m_finishing; }
    // The page's title: document.title as the page had it when its load ended, and as it
    // changed since.
    const std::string& title() const { return m_title; }

private:
    static int decidePolicy(WebKitWebView*, void* decision, int type, PageEventSink*);
    static void loadChanged(WebKitWebView*, int event, PageEventSink*);
    static int loadFailed(WebKitWebView*, int event, const char* uri, void* error, PageEventSink*);
    static void progressChanged(WebKitWebView*, void*, PageEventSink*);
    static void *createWindow(WebKitWebView*, void* action, PageEventSink*);
    static void processTerminated(WebKitWebView*, int reason, PageEventSink*);
    static int scriptMessage(WebKitUserContentManager*, void* value, void* reply, PageEventSink*);
    static int damaged(GtkWidget*, void* event, PageEventSink*);
    static void titleChanged(WebKitWebView*, void*, PageEventSink*);

    void finishLoad();
    void finished(const std::string& title);
    void failLoad(int code, long status, const std::string& description);
    void armTimeout(double seconds);

    WebEngineWebKit& m_engine;
    WebKitWebView* m_view = nullptr;
    GtkWidget* m_window = nullptr;
    // The address of a load the client started, decided by the screen before it began.
    std::string m_nativeUrl;
    ui::WebNavigationType m_type = ui::WebNavigationType::Other;
    bool m_loading = false;
    bool m_failed = false;
    // Between the load's end and the page's answer about its title.
    bool m_finishing = false;
    std::string m_title;
    // A load refused or ended by us reports no cancellation of its own.
    bool m_quietCancel = false;
    double m_timeoutSeconds = 60;
    RunLoop::TimerId m_timeout = 0;
    BridgeCallLimits m_callLimits;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}

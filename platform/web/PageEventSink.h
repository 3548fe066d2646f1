#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebNavigationType.h"
#include "platform/web/BridgeCallLimits.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace platform::web {

class WebEngineWebKit;

// Turns the engine's signals into the web view's events: navigation policy (the screens decide),
// load start / finish / failure, progress, the bridge's script messages, new-window requests
// (they load in the same view), a web process that crashed or was ended, and changed pixels. Also ends a load that
// outlasts its request's time-out.
class PageEventSink {
public:
    explicit PageEventSink(WebEngineWebKit&);
    ~PageEventSink();
    PageEventSink(const PageEventSink&) = delete;
    PageEventSink& operator=(const PageEventSink&) = delete;

    void connect(WebKitWebView*, WebKitUserContentManager*);
    // Hears nothing more and drops the page's answers still on their way: before the view goes.
    void disconnect();
    // A load the client asked for: its policy decision was already taken by the screen.
    void nativeLoadStarting(const std::string& url, ui::WebNavigationType, double timeoutSeconds);
    void stopped();
    bool isLoading() const { return m_phase != Phase::Idle; }
    // The page's title: document.title as the page had it when its load ended, and as it
    // changed since.
    const std::string& title() const { return m_title; }
    // Cancelled when the sink goes: what the page answers after that is dropped.
    GCancellable* cancellable() const { return m_cancellable; }

private:
    // Where the load on screen is. A load ends with the engine's "finished" either way; a failed
    // one reports its failure before that.
    enum class Phase {
        Idle,
        Loading,
        // Failed and reported: its end says nothing more.
        Failed,
        // Ended by us (its time-out): the engine's cancellation is not reported.
        EndedByUs,
        // Ended, asking the page for its title before the load is reported finished.
        Finishing,
    };

    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, PageEventSink*);
    static void loadChanged(WebKitWebView*, WebKitLoadEvent, PageEventSink*);
    static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, PageEventSink*);
    static void progressChanged(WebKitWebView*, GParamSpec*, PageEventSink*);
    static GtkWidget* createWindow(WebKitWebView*, WebKitNavigationAction*, PageEventSink*);
    static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, PageEventSink*);
    static gboolean scriptMessage(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, PageEventSink*);
    static void titleChanged(WebKitWebView*, GParamSpec*, PageEventSink*);

    gboolean decideResponse(WebKitResponsePolicyDecision*);
    gboolean decideNavigation(WebKitNavigationPolicyDecision*, WebKitPolicyDecisionType);
    void finishLoad();
    void finished(const std::string& title);
    void failLoad(int code, long status, const std::string& description);
    void armTimeout(double seconds);

    WebEngineWebKit& m_engine;
    WebKitWebView* m_view = nullptr;
    GCancellable* m_cancellable = g_cancellable_new();
    // The address of a load the client started, decided by the screen before it began.
    std::string m_nativeUrl;
    ui::WebNavigationType m_type = ui::WebNavigationType::Other;
    Phase m_phase = Phase::Idle;
    std::string m_title;
    // Where the load under way started, before any redirect.
    std::string m_startedUrl;
    double m_timeoutSeconds = 60;
    RunLoop::TimerId m_timeout = 0;
    BridgeCallLimits m_callLimits;
};

}

#include "platform/web/PageEventSink.h"

#include "platform/foundation/Log.h"
#include "platform/ui/WebError.h"
#include "platform/web/BridgeMessage.h"
#include "platform/web/BridgeScript.h"
#include "platform/web/PageAddress.h"
#include "platform/web/ScriptValues.h"
#include "platform/web/WebEngineWebKit.h"

#include <webkit2/webkit2.h>

namespace platform::web {

namespace {

ui::WebNavigationType navigationTypeOf(WebKitNavigationType type)
{
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return ui::WebNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return ui::WebNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return ui::WebNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return ui::WebNavigationType::Reload;
    default: return ui::WebNavigationType::Other;
    }
}

int errorCodeOf(const GError* error)
{
    if (!error)
        return ui::WebError::kUnknown;
    if (error->domain == WEBKIT_NETWORK_ERROR) {
        switch (error->code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED: return ui::WebError::kCancelled;
        case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL: return ui::WebError::kUnsupportedURL;
        case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST: return ui::WebError::kFileDoesNotExist;
        default: break;
        }
    }
    if (error->domain == WEBKIT_POLICY_ERROR)
        return error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE ? ui::WebError::kCancelled : ui::WebError::kUnsupportedURL;
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE: return ui::WebError::kCannotConnectToHost;
        case G_IO_ERROR_TIMED_OUT: return ui::WebError::kTimedOut;
        case G_IO_ERROR_CONNECTION_CLOSED: return ui::WebError::kNetworkConnectionLost;
        case G_IO_ERROR_CANCELLED: return ui::WebError::kCancelled;
        // A file page of the bundle that is not there.
        case G_IO_ERROR_NOT_FOUND: return ui::WebError::kFileDoesNotExist;
        default: break;
        }
    }
    if (error->domain == G_RESOLVER_ERROR)
        return ui::WebError::kCannotFindHost;
    if (error->domain == G_TLS_ERROR)
        return ui::WebError::kSecureConnectionFailed;
    return ui::WebError::kUnknown;
}

HttpRequest requestFor(const char* uri)
{
    HttpRequest request;
    request.url = uri ? uri : "";
    return request;
}

// The engine's answer channel of one script message.
class EngineReply final : public BridgeReply {
public:
    EngineReply(WebKitScriptMessageReply* reply, JSCValue* message)
        : m_reply(webkit_script_message_reply_ref(reply))
        , m_context(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))))
    {
    }
    ~EngineReply() override
    {
        webkit_script_message_reply_unref(m_reply);
        g_object_unref(m_context);
    }
    EngineReply(const EngineReply&) = delete;
    EngineReply& operator=(const EngineReply&) = delete;

    void answer(const std::string& value) override
    {
        JSCValue* result = jsc_value_new_string(m_context, value.c_str());
        webkit_script_message_reply_return_value(m_reply, result);
        g_object_unref(result);
    }
    void reject(const std::string& message) override { webkit_script_message_reply_return_error_message(m_reply, message.c_str()); }

private:
    WebKitScriptMessageReply* m_reply;
    JSCContext* m_context;
};

bool isAttachment(WebKitURIResponse* response)
{
    SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
    char* disposition = nullptr;
    if (!headers || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr))
        return false;
    const bool attachment = g_ascii_strcasecmp(disposition, "attachment") == 0;
    g_free(disposition);
    return attachment;
}

}

PageEventSink::PageEventSink(WebEngineWebKit& engine) : m_engine(engine) {}

void PageEventSink::disconnect()
{
    g_cancellable_cancel(m_cancellable);
    if (!m_view)
        return;
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(m_view), this);
    m_view = nullptr;
}

PageEventSink::~PageEventSink()
{
    disconnect();
    stopped();
    g_object_unref(m_cancellable);
}

void PageEventSink::connect(WebKitWebView* view, WebKitUserContentManager* content)
{
    m_view = view;
    g_signal_connect(view, "notify::title", G_CALLBACK(titleChanged), this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(decidePolicy), this);
    g_signal_connect(view, "load-changed", G_CALLBACK(loadChanged), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(loadFailed), this);
    g_signal_connect(view, "notify::estimated-load-progress", G_CALLBACK(progressChanged), this);
    g_signal_connect(view, "create", G_CALLBACK(createWindow), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(processTerminated), this);
    const std::string signal = std::string("script-message-with-reply-received::") + kBridgeMessageHandler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(scriptMessage), this);
}

void PageEventSink::nativeLoadStarting(const std::string& url, ui::WebNavigationType type, double timeoutSeconds)
{
    m_nativeUrl = url;
    m_type = type;
    m_timeoutSeconds = timeoutSeconds;
}

void PageEventSink::stopped()
{
    if (m_timeout) {
        RunLoop::main().cancel(m_timeout);
        m_timeout = 0;
    }
}

gboolean PageEventSink::decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, PageEventSink* sink)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return sink->decideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    return sink->decideNavigation(WEBKIT_NAVIGATION_POLICY_DECISION(decision), type);
}

gboolean PageEventSink::decideResponse(WebKitResponsePolicyDecision* response)
{
    // Only what the engine can show: anything else, or a page sent to be saved, would be a download.
    const char* uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
    const bool blank = uri && g_str_has_prefix(uri, "about:");
    if (!blank && (!webkit_response_policy_decision_is_mime_type_supported(response) || isAttachment(webkit_response_policy_decision_get_response(response)))) {
        Log::write("web: a reply the page cannot show was refused");
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(response));
        return TRUE;
    }
    return FALSE;
}

gboolean PageEventSink::decideNavigation(WebKitNavigationPolicyDecision* navigation, WebKitPolicyDecisionType type)
{
    auto* decision = WEBKIT_POLICY_DECISION(navigation);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string url = uri ? uri : "";
    const bool mainFrame = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || webkit_navigation_action_get_frame_name(action) == nullptr;
    if (refusalOf(url)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // A page asking for a window of its own gets this view.
        webkit_policy_decision_ignore(decision);
        m_engine.load(requestFor(uri), ui::WebNavigationType::LinkClicked);
        return TRUE;
    }
    if (!mainFrame) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    ui::WebNavigationType navigationType = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
    const bool native = !m_nativeUrl.empty() && url == m_nativeUrl;
    if (native) {
        navigationType = m_type;
        m_nativeUrl.clear();
    } else if (!m_engine.screenAllows(requestFor(uri), navigationType)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (!native)
        m_timeoutSeconds = HttpRequest::kDefaultTimeoutSeconds;
    m_type = navigationType;
    webkit_policy_decision_use(decision);
    return TRUE;
}

void PageEventSink::loadChanged(WebKitWebView* view, WebKitLoadEvent event, PageEventSink* sink)
{
    auto& events = sink->m_engine.m_events;
    switch (event) {
    case WEBKIT_LOAD_STARTED: {
        const char* started = webkit_web_view_get_uri(view);
        sink->m_startedUrl = started ? started : "";
        sink->m_phase = Phase::Loading;
        sink->armTimeout(sink->m_timeoutSeconds);
        if (events.didStartLoad)
            events.didStartLoad(requestFor(webkit_web_view_get_uri(view)), sink->m_type);
        if (events.progress)
            events.progress(0);
        break;
    }
    case WEBKIT_LOAD_COMMITTED:
        sink->m_callLimits.pageChanged();
        break;
    case WEBKIT_LOAD_FINISHED:
        sink->finishLoad();
        break;
    default:
        break;
    }
}

void PageEventSink::finishLoad()
{
    stopped();
    m_type = ui::WebNavigationType::Other;
    if (m_phase != Phase::Loading) {
        m_phase = Phase::Idle;
        return;
    }
    WebKitWebResource* resource = webkit_web_view_get_main_resource(m_view);
    WebKitURIResponse* response = resource ? webkit_web_resource_get_response(resource) : nullptr;
    const guint status = response ? webkit_uri_response_get_status_code(response) : 0;
    if (status >= 400) {
        m_phase = Phase::Idle;
        failLoad(ui::WebError::kBadServerResponse, status, "the server answered " + std::to_string(status));
        return;
    }
    // The title is the page's document.title, asked of the page once it has loaded: the engine's
    // own notice of it can come after the load's end.
    m_phase = Phase::Finishing;
    webkit_web_view_evaluate_javascript(m_view, "document.title", -1, nullptr, nullptr, m_cancellable,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            const bool dropped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_clear_error(&error);
            const std::string title = takeText(value, true);
            if (!dropped)
                static_cast<PageEventSink*>(data)->finished(title);
        },
        this);
}

void PageEventSink::finished(const std::string& title)
{
    if (m_phase != Phase::Finishing)
        return;
    m_phase = Phase::Idle;
    m_title = title;
    auto& events = m_engine.m_events;
    if (events.progress)
        events.progress(1);
    if (events.didFinishLoad)
        events.didFinishLoad(requestFor(webkit_web_view_get_uri(m_view)));
}

void PageEventSink::titleChanged(WebKitWebView* view, GParamSpec*, PageEventSink* sink)
{
    const char* title = webkit_web_view_get_title(view);
    sink->m_title = title ? title : "";
}

void PageEventSink::failLoad(int code, long status, const std::string& description)
{
    ui::WebError error;
    error.code = code;
    error.status = status;
    error.description = description;
    if (m_engine.m_events.didFailLoad)
        m_engine.m_events.didFailLoad(error);
}

gboolean PageEventSink::loadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, PageEventSink* sink)
{
    const int code = errorCodeOf(error);
    const bool endedByUs = sink->m_phase == Phase::EndedByUs && code == ui::WebError::kCancelled;
    sink->m_phase = Phase::Failed;
    // A web page's load the engine cancelled on an address off the web: the server redirected it
    // there, and the screen hears of a refused address, not of a cancellation it would not show.
    const auto refusedRedirect = code == ui::WebError::kCancelled && uri && !redirectRefusalOf(sink->m_startedUrl)
        ? redirectRefusalOf(uri)
        : std::nullopt;
    if (refusedRedirect && !endedByUs)
        sink->failLoad(refusedRedirect->code, 0, refusedRedirect->description);
    else if (!endedByUs)
        sink->failLoad(code, 0, error ? error->message : "");
    // The screens show their own error view: no engine error page.
    return TRUE;
}

void PageEventSink::progressChanged(WebKitWebView* view, GParamSpec*, PageEventSink* sink)
{
    if (sink->m_phase == Phase::Loading && sink->m_engine.m_events.progress)
        sink->m_engine.m_events.progress(webkit_web_view_get_estimated_load_progress(view));
}

GtkWidget* PageEventSink::createWindow(WebKitWebView*, WebKitNavigationAction* action, PageEventSink* sink)
{
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && !refusalOf(uri))
        sink->m_engine.load(requestFor(uri), ui::WebNavigationType::LinkClicked);
    return nullptr;
}

void PageEventSink::processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, PageEventSink* sink)
{
    // Logged once for the shared process, not once a page.
    sink->stopped();
    sink->m_phase = Phase::Idle;
    ui::WebError error;
    error.code = ui::WebError::kNetworkConnectionLost;
    error.description = "the page's web process ended";
    error.pageLost = true;
    if (sink->m_engine.m_events.didFailLoad)
        sink->m_engine.m_events.didFailLoad(error);
}

gboolean PageEventSink::scriptMessage(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, PageEventSink* sink)
{
    deliverBridgeMessage(value, sink->m_callLimits, sink->m_engine.m_events.scriptMessage, std::make_unique<EngineReply>(reply, value));
    return TRUE;
}

void PageEventSink::armTimeout(double seconds)
{
    stopped();
    if (seconds <= 0)
        return;
    // Cancelled by stopped(), which the sink's end runs too.
    m_timeout = RunLoop::main().schedule(seconds, [this] {
        m_timeout = 0;
        if (m_phase != Phase::Loading)
            return;
        m_phase = Phase::EndedByUs;
        webkit_web_view_stop_loading(m_view);
        failLoad(ui::WebError::kTimedOut, 0, "the page did not arrive in time");
    });
}

}

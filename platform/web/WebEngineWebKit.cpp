#include "platform/web/WebEngineWebKit.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/web/BrowserSession.h"
#include "platform/web/CornerSpecks.h"
#include "platform/web/PageAddress.h"
#include "platform/web/PageContent.h"
#include "platform/web/PageDragScroll.h"
#include "platform/web/PageEventSink.h"
#include "platform/web/PageInputEvents.h"
#include "platform/web/PageInputMethod.h"
#include "platform/web/PagePermissions.h"
#include "platform/web/PagePopups.h"
#include "platform/web/PageRepaints.h"
#include "platform/web/ProcessResponsiveness.h"
#include "platform/web/ScriptValues.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cmath>

namespace platform::web {

namespace {

WebKitSettings* pageSettings()
{
    WebKitSettings* settings = webkit_settings_new();
    // The page is painted into our own surface, on the CPU.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // A wheel notch moves the page its whole step in the next repaint: the engine's animated
    // step would bring the page where the wheel put it only frames later.
    webkit_settings_set_enable_smooth_scrolling(settings, FALSE);
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_default_charset(settings, "utf-8");
    return settings;
}

}

WebEngineWebKit::WebEngineWebKit()
    : m_sink(std::make_unique<PageEventSink>(*this))
{
    WebKitSettings* settings = pageSettings();
    WebKitUserContentManager* content = newPageContent();
    // Its context and web process are the warm view's.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", BrowserSession::warmView(), "settings", settings,
        "user-content-manager", content, nullptr));
    g_object_unref(settings);
    WebKitInputMethodContext* inputMethod = makePageInputMethod();
    webkit_web_view_set_input_method_context(m_view, inputMethod);
    g_object_unref(inputMethod);
    m_window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    gtk_window_set_default_size(GTK_WINDOW(m_window), 1, 1);
    gtk_widget_show_all(m_window);
    m_sink->connect(m_view, content);
    g_object_unref(content);
    m_repaints = std::make_unique<PageRepaints>(m_window, GTK_WIDGET(m_view), [this] {
        if (m_events.needsDisplay)
            m_events.needsDisplay();
    });
    m_dragScroll = std::make_unique<PageDragScroll>(m_view);
    m_watched = ProcessResponsiveness::shared().watch([this](ui::PageNotAnsweringAnswer answer) {
        return m_events.pageNotAnswering && m_events.pageNotAnswering(std::move(answer));
    });
    m_popups = std::make_unique<PagePopups>(m_view, m_events);
    m_permissions = std::make_unique<PagePermissions>(m_view);
}

WebEngineWebKit::~WebEngineWebKit()
{
    m_sink->disconnect();
    m_repaints.reset();
    m_dragScroll.reset();
    m_popups.reset();
    m_permissions.reset();
    m_watched.reset();
    webkit_web_view_stop_loading(m_view);
    // Destroying the toplevel destroys the view; the web process stays for the next page.
    gtk_widget_destroy(m_window);
}

void WebEngineWebKit::load(const HttpRequest& request, ui::WebNavigationType type)
{
    if (auto refusal = refusalOf(request.url)) {
        if (m_events.didFailLoad)
            m_events.didFailLoad(*refusal);
        return;
    }
    if (!screenAllows(request, type))
        return;
    WebKitURIRequest* uriRequest = webkit_uri_request_new(request.url.c_str());
    SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(uriRequest);
    if (headers) {
        for (const auto& [name, value] : request.headers)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    m_sink->nativeLoadStarting(webkit_uri_request_get_uri(uriRequest), type, request.timeoutSeconds);
    webkit_web_view_load_request(m_view, uriRequest);
    g_object_unref(uriRequest);
}

bool WebEngineWebKit::screenAllows(const HttpRequest& request, ui::WebNavigationType type)
{
    if (!m_events.shouldStartLoad)
        return true;
    m_asking = true;
    m_stoppedWhileAsking = false;
    const bool allowed = m_events.shouldStartLoad(request, type);
    m_asking = false;
    // A screen that stops loading while it is asked (it shows the link elsewhere) wants no load here.
    return allowed && !m_stoppedWhileAsking;
}

void WebEngineWebKit::stop()
{
    if (m_asking)
        m_stoppedWhileAsking = true;
    m_sink->stopped();
    webkit_web_view_stop_loading(m_view);
}

bool WebEngineWebKit::isLoading() const
{
    // The engine counts a load it was asked for as under way at once, before the page's process
    // has said it started.
    return m_sink->isLoading() || webkit_web_view_is_loading(m_view);
}

std::string WebEngineWebKit::url() const
{
    const char* uri = webkit_web_view_get_uri(m_view);
    return uri ? uri : "";
}

std::string WebEngineWebKit::title() const { return m_sink->title(); }

void WebEngineWebKit::evaluateScript(const std::string& script, ScriptCallback answer)
{
    auto* callback = new ScriptCallback(std::move(answer));
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, m_sink->cancellable(),
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<ScriptCallback> evaluated(static_cast<ScriptCallback*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
            const bool dropped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_clear_error(&error);
            const std::string text = takeText(value, false);
            if (!dropped && *evaluated)
                (*evaluated)(text);
        },
        callback);
}

void WebEngineWebKit::setViewport(Size size, double scale)
{
    if (size.width == m_size.width && size.height == m_size.height && scale == m_scale)
        return;
    m_size = size;
    m_scale = scale > 0 ? scale : 1;
    const int width = std::max(1, static_cast<int>(std::lround(size.width * m_scale)));
    const int height = std::max(1, static_cast<int>(std::lround(size.height * m_scale)));
    // A CSS pixel is a point, as on the phone: the page is zoomed to the screen's pixels.
    webkit_web_view_set_zoom_level(m_view, m_scale);
    gtk_widget_set_size_request(GTK_WIDGET(m_view), width, height);
    gtk_window_resize(GTK_WINDOW(m_window), width, height);
}

void WebEngineWebKit::paint(GraphicsContext& context, Size size)
{
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, size.width, size.height);
    cairo_clip(cr);
    cairo_scale(cr, 1 / m_scale, 1 / m_scale);
    m_repaints->draw(cr);
    // The page's pixels are in the frame now: its left column is read back from there.
    coverCornerSpecks(cr, static_cast<int>(std::lround(size.height * m_scale)));
    cairo_restore(cr);
}

bool WebEngineWebKit::canGoBack() const { return webkit_web_view_can_go_back(m_view); }
bool WebEngineWebKit::canGoForward() const { return webkit_web_view_can_go_forward(m_view); }
void WebEngineWebKit::goBack() { webkit_web_view_go_back(m_view); }

const void* WebEngineWebKit::historyEntry() const
{
    // Moved by the page's process as it takes a back or forward, not by the asking.
    return webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(m_view));
}
void WebEngineWebKit::goForward() { webkit_web_view_go_forward(m_view); }
void WebEngineWebKit::reload() { webkit_web_view_reload(m_view); }

Point WebEngineWebKit::pixels(Point point) const { return {point.x * m_scale, point.y * m_scale}; }

void WebEngineWebKit::tap(Point point)
{
    sendPointerMotion(GTK_WIDGET(m_view), pixels(point), false);
    sendButton(GTK_WIDGET(m_view), pixels(point), true);
    sendButton(GTK_WIDGET(m_view), pixels(point), false);
}

void WebEngineWebKit::holdBegan(Point point)
{
    // A double click held down: the engine selects by words as the pointer moves, and starts no
    // drag of its own from it.
    m_holdPoint = pixels(point);
    sendPointerMotion(GTK_WIDGET(m_view), m_holdPoint, false);
    sendButton(GTK_WIDGET(m_view), m_holdPoint, true);
    sendButton(GTK_WIDGET(m_view), m_holdPoint, false);
    sendButton(GTK_WIDGET(m_view), m_holdPoint, true);
}

void WebEngineWebKit::holdMoved(Point point)
{
    m_holdPoint = pixels(point);
    sendPointerMotion(GTK_WIDGET(m_view), m_holdPoint, true);
}

void WebEngineWebKit::holdEnded() { sendButton(GTK_WIDGET(m_view), m_holdPoint, false); }

void WebEngineWebKit::dragBy(Point at, Point distance)
{
    m_dragScroll->scrollBy(at, distance);
}

bool WebEngineWebKit::showsPageTop() const { return m_dragScroll->showsTop(); }

void WebEngineWebKit::wheel(Point point, Point notches)
{
    sendWheel(GTK_WIDGET(m_view), pixels(point), notches);
    m_dragScroll->scrolled();
}

void WebEngineWebKit::key(const ui::KeyPress& key) { sendKey(GTK_WIDGET(m_view), key); }

void WebEngineWebKit::insertText(const std::string& text)
{
    WebKitInputMethodContext* inputMethod = webkit_web_view_get_input_method_context(m_view);
    // An input method's composition ends as its commit. Other text comes as key presses, as a
    // desktop browser hears typing, which every kind of field takes (a date field takes no
    // commit). All of it, characters no key types included: the engine holds a key back until
    // the page has taken the one before, a commit not, so mixing the two could reorder the text.
    if (hasPreedit(inputMethod) || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        commitText(inputMethod, text);
        return;
    }
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at))
        sendTypedCharacter(GTK_WIDGET(m_view), g_utf8_get_char(at));
}

void WebEngineWebKit::setComposition(const std::string& text)
{
    setPreedit(webkit_web_view_get_input_method_context(m_view), text);
}

bool WebEngineWebKit::hasComposition() const
{
    return hasPreedit(webkit_web_view_get_input_method_context(m_view));
}

void WebEngineWebKit::setFocused(bool focused) { sendFocus(GTK_WIDGET(m_view), focused); }

}

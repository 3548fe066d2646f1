#pragma once

#include "platform/ui/WebEngine.h"

#include <cstdint>
#include <memory>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace platform::web {

class PageEventSink;
class PageDragScroll;
class PagePermissions;
class PagePopups;
class PageRepaints;

// The browser engine: one WebKitGTK web view in an offscreen toplevel, sized to the web view's
// frame in pixels and zoomed to the screen's scale. Its pixels are what the web view paints;
// history, script and layout are the engine's own. Needs BrowserSession::start(). Main thread.
class WebEngineWebKit : public ui::WebEngine {
public:
    WebEngineWebKit();
    ~WebEngineWebKit() override;
    WebEngineWebKit(const WebEngineWebKit&) = delete;
    WebEngineWebKit& operator=(const WebEngineWebKit&) = delete;

    void setEvents(Events events) override { m_events = std::move(events); }
    // Refuses what a page of the client never loads: script addresses, file pages from outside
    // the application bundle, schemes other than http(s).
    void load(const HttpRequest&, ui::WebNavigationType) override;
    void stop() override;
    bool isLoading() const override;
    std::string url() const override;
    std::string title() const override;
    void evaluateScript(const std::string& script, ScriptCallback) override;

    void setViewport(Size, double scale) override;
    void paint(GraphicsContext&, Size) override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void goBack() override;
    const void* historyEntry() const override;
    void goForward() override;
    void reload() override;
    void tap(Point) override;
    void holdBegan(Point) override;
    void holdMoved(Point) override;
    void holdEnded() override;
    void dragBy(Point at, Point distance) override;
    bool showsPageTop() const override;
    void wheel(Point, Point notches) override;
    void key(const ui::KeyPress&) override;
    void insertText(const std::string&) override;
    void setComposition(const std::string&) override;
    bool hasComposition() const override;
    void setFocused(bool) override;

    // The engine's own view (tests look at its process; benchmarks at its pixels).
    WebKitWebView* webView() const { return m_view; }

private:
    friend class PageEventSink;

    Point pixels(Point) const;
    // Asks the screen whether a load may start.
    bool screenAllows(const HttpRequest&, ui::WebNavigationType);

    Events m_events;
    GtkWidget* m_window = nullptr;
    WebKitWebView* m_view = nullptr;
    std::unique_ptr<PageEventSink> m_sink;
    std::unique_ptr<PageDragScroll> m_dragScroll;
    // While it is held, the shared process's watcher may ask this page's screen about it.
    std::shared_ptr<void> m_watched;
    std::unique_ptr<PagePopups> m_popups;
    std::unique_ptr<PagePermissions> m_permissions;
    std::unique_ptr<PageRepaints> m_repaints;
    bool m_asking = false;
    bool m_stoppedWhileAsking = false;
    // Where a held finger last was, in pixels.
    Point m_holdPoint;
    Size m_size;
    double m_scale = 1;
};

}

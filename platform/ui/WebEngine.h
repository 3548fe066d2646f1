#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/WebError.h"
#include "platform/ui/WebNavigationType.h"
#include "platform/ui/WebPageInput.h"
#include "platform/ui/WebPagePopup.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

// The page engine behind a WebView: loads one page at a time and reports what happens. The browser
// engine lays out, paints and scripts pages and keeps their history; the headless one, the fallback
// of a machine without a display, fetches them over HTTP and leaves painting and history to the view.
class WebEngine {
public:
    using ResponseCallback = std::function<void(const std::string& responseData)>;

    // What the engine reports; all run on the main run loop.
    struct Events {
        std::function<bool(const HttpRequest&, WebNavigationType)> shouldStartLoad;
        std::function<void(const HttpRequest&, WebNavigationType)> didStartLoad;
        // Fraction 0...1 of the current load.
        std::function<void(double)> progress;
        std::function<void(const HttpRequest&)> didFinishLoad;
        std::function<void(const WebError&)> didFailLoad;
        // Page script calling a native handler, with the address of the page that called; returns
        // false when nothing takes the message.
        std::function<bool(const std::string& name, const std::string& data, const std::string& caller, ResponseCallback)> scriptMessage;
        // The page's pixels changed (an engine that paints).
        std::function<void()> needsDisplay;
        // The page asks for a dialog or an option menu, shown inside the window; each is answered
        // once (an engine refuses on its own what nothing takes).
        std::function<void(const PageDialog&, PageDialogAnswer)> dialog;
        std::function<void(const PageOptionMenu&, PageOptionMenuAnswer)> optionMenu;
    };

    // The browser engine when a display is there, else the headless one.
    static std::unique_ptr<WebEngine> makeDefault();

    virtual ~WebEngine() = default;

    virtual void setEvents(Events) = 0;
    // Asks shouldStartLoad first; a refused request changes nothing. A load in flight ends as cancelled.
    virtual void load(const HttpRequest&, WebNavigationType) = 0;
    // Ends the load in flight, reporting it as cancelled.
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;
    // The page on screen: its address and title ("" before any page).
    virtual std::string url() const = 0;
    virtual std::string title() const = 0;
    // The page's text, a line per block, for painting the page ("" lines for none).
    virtual std::vector<std::string> textLines() const { return {}; }
    // The markup of the page on screen, for a view that paints the page itself ("" when the
    // engine paints it or has none).
    virtual std::string html() const { return {}; }
    // Runs a page script and returns its result as text ("" for what the engine cannot evaluate).
    virtual std::string evaluateScript(const std::string& script) = 0;

    // An engine that lays out and paints pages itself, keeps their history and takes input.
    virtual bool paintsPage() const { return false; }
    // The size of the page's view in points and the screen's pixels per point.
    virtual void setViewport(Size, double) {}
    // Paints the page into the web view's bounds (0, 0, size).
    virtual void paint(GraphicsContext&, Size) {}
    virtual bool canGoBack() const { return false; }
    virtual bool canGoForward() const { return false; }
    virtual void goBack() {}
    virtual void goForward() {}
    virtual void reload() {}
    // A finger on the page, in the page's points. A tap clicks where it lifted.
    virtual void tap(Point) {}
    // A finger held still on the page selects the word under it; moving on extends the selection
    // by words until it lifts. Nothing else presses on the page, so no drag of the engine's own
    // (text or a picture dragged away) ever starts.
    virtual void holdBegan(Point) {}
    virtual void holdMoved(Point) {}
    virtual void holdEnded() {}
    // A drag moves what lies under `at` with the finger by `distance` (positive y: towards the
    // page's end).
    virtual void dragBy(Point, Point) {}
    // Whether the page shows its top, as far as the engine last heard.
    virtual bool showsPageTop() const { return true; }
    // Wheel notches as the desktop reports them (positive y: away from the person).
    virtual void wheel(Point, Point) {}
    virtual void key(const PageKey&) {}
    // Committed text, and an input method's composition in progress ("" ends it).
    virtual void insertText(const std::string&) {}
    virtual void setComposition(const std::string&) {}
    virtual bool hasComposition() const { return false; }
    // Keyboard focus entering or leaving the page.
    virtual void setFocused(bool) {}
};

}

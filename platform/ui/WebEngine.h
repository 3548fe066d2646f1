#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/KeyPress.h"
#include "platform/ui/WebError.h"
#include "platform/ui/WebNavigationType.h"
#include "platform/ui/WebPagePopup.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

// The browser engine behind a WebView: it lays out, paints and scripts one page at a time, keeps
// its history, takes the parent's input and reports what happens.
class WebEngine {
public:
    using ResponseCallback = std::function<void(const std::string& responseData)>;
    // A script's result as text ("" for none, or when the page gave no answer).
    using ScriptCallback = std::function<void(const std::string& result)>;
    // Page script calling a native handler, with the address of the page that called; returns
    // false when nothing takes the message.
    using ScriptMessageHandler =
        std::function<bool(const std::string& name, const std::string& data, const std::string& caller, ResponseCallback)>;

    // What the engine reports; all run on the main run loop.
    struct Events {
        std::function<bool(const HttpRequest&, WebNavigationType)> shouldStartLoad;
        std::function<void(const HttpRequest&, WebNavigationType)> didStartLoad;
        // Fraction 0...1 of the current load.
        std::function<void(double)> progress;
        std::function<void(const HttpRequest&)> didFinishLoad;
        std::function<void(const WebError&)> didFailLoad;
        ScriptMessageHandler scriptMessage;
        // The page's pixels changed.
        std::function<void()> needsDisplay;
        // The page asks for a dialog or an option menu, shown inside the window; each is answered
        // once (an engine refuses on its own what nothing takes).
        std::function<void(const PageDialog&, PageDialogAnswer)> dialog;
        std::function<void(const PageOptionMenu&, PageOptionMenuAnswer)> optionMenu;
        // The shared web process stopped answering (a script that never ends): the page's screen
        // asks the parent and returns true, or returns false when the page is out of sight.
        std::function<bool(PageNotAnsweringAnswer)> pageNotAnswering;
    };

    // The browser; where no display can be had at all, one that shows no page and fails every load.
    static std::unique_ptr<WebEngine> makeDefault();

    virtual ~WebEngine() = default;

    virtual void setEvents(Events) = 0;
    // Asks shouldStartLoad first; a refused request changes nothing. A load in flight ends as cancelled.
    virtual void load(const HttpRequest&, WebNavigationType) = 0;
    // Ends the load in flight, reporting it as cancelled.
    virtual void stop() = 0;
    virtual bool isLoading() const = 0;
    // The page on screen: its address and its document.title ("" before any page).
    virtual std::string url() const = 0;
    virtual std::string title() const = 0;
    // Runs a page script; its answer comes on the main run loop, never once the engine is gone.
    virtual void evaluateScript(const std::string& script, ScriptCallback) = 0;

    // The size of the page's view in points and the screen's pixels per point.
    virtual void setViewport(Size, double scale) = 0;
    // Paints the page into the web view's bounds (0, 0, size).
    virtual void paint(GraphicsContext&, Size) = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void goBack() = 0;
    // The history entry the page is at, as an identity that changes whenever the page moves in its
    // history (nullptr before any page).
    virtual const void* historyEntry() const = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    // A finger on the page, in the page's points. A tap clicks where it lifted.
    virtual void tap(Point) = 0;
    // A finger held still on the page selects the word under it; moving on extends the selection
    // by words until it lifts. Nothing else presses on the page, so no drag of the engine's own
    // (text or a picture dragged away) ever starts.
    virtual void holdBegan(Point) = 0;
    virtual void holdMoved(Point) = 0;
    virtual void holdEnded() = 0;
    // A drag moves what lies under `at` with the finger by `distance` (positive y: towards the
    // page's end).
    virtual void dragBy(Point at, Point distance) = 0;
    // Whether the page shows its top, as far as the engine last heard.
    virtual bool showsPageTop() const = 0;
    // Wheel notches as the desktop reports them (positive y: away from the person).
    virtual void wheel(Point, Point notches) = 0;
    virtual void key(const KeyPress&) = 0;
    // Committed text, and an input method's composition in progress ("" ends it).
    virtual void insertText(const std::string&) = 0;
    virtual void setComposition(const std::string&) = 0;
    virtual bool hasComposition() const = 0;
    // Keyboard focus entering or leaving the page.
    virtual void setFocused(bool) = 0;
};

}

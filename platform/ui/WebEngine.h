#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/ui/WebError.h"
#include "platform/ui/WebNavigationType.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui {

// The page engine behind a WebView: loads one page at a time and reports what happens. The headless
// engine fetches over HTTP; a real browser engine can take its place behind this interface.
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
        // Page script calling a native handler; returns false when nothing takes the message.
        std::function<bool(const std::string& name, const std::string& data, ResponseCallback)> scriptMessage;
    };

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
};

}

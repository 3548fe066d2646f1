/*
 * Gives callers fixed answers in place of a browser engine, so they need no special case of their
 * own. The events are the one thing it keeps, because load reports its failure through them.
 */
#pragma once

#include "platform/ui/WebEngine.h"

namespace platform::web {

// Where no display can be had at all: no page is shown, every load fails at once and the screens
// show their error view.
class WebEngineWithoutDisplay : public ui::WebEngine {
public:
    // Has to come before load, which would otherwise have nobody to tell.
    void setEvents(Events events) override { m_events = std::move(events); }
    void load(const HttpRequest&, ui::WebNavigationType) override;
    void stop() override {}
    bool isLoading() const override { return false; }
    std::string url() const override { return {}; }
    std::string title() const override { return {}; }
    // The callback is dropped without being called.
    void evaluateScript(const std::string&, ScriptCallback) override {}
    void setViewport(Size, double) override {}
    void paint(GraphicsContext&, Size) override {}
    bool canGoBack() const override { return false; }
    bool canGoForward() const override { return false; }
    void goBack() override {}
    // Null before and after goBack or goForward, so comparing entries shows no move.
    const void* historyEntry() const override { return nullptr; }
    void goForward() override {}
    void reload() override {}
    void tap(Point) override {}
    void holdBegan(Point) override {}
    void holdMoved(Point) override {}
    void holdEnded() override {}
    void dragBy(Point, Point) override {}
    // True, as for a page that was not scrolled.
    bool showsPageTop() const override { return true; }
    void wheel(Point, Point) override {}
    void key(const ui::KeyPress&) override {}
    void insertText(const std::string&) override {}
    void setComposition(const std::string&) override {}
    bool hasComposition() const override { return false; }
    void setFocused(bool) override {}

private:
    Events m_events;
};

}

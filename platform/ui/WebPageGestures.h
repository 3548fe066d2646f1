#pragma once

#include "platform/graphics/Geometry.h"

#include <functional>
#include <memory>

namespace platform::ui {

class LongPressGestureRecognizer;
class PanGestureRecognizer;
class View;
class WebEngine;

// A finger on a page the browser engine lays out, as on the phone: a drag scrolls the page with
// the finger the way a list scrolls (unless a scroll view around it takes the drag, as a pull to
// refresh at the page's top), a finger held still selects the word under it and, moving on,
// extends the selection. Taps are the view's own.
class WebPageGestures {
public:
    // `pagePoint` turns a point of the view into the page's.
    WebPageGestures(WebEngine&, std::function<Point(Point)> pagePoint);
    ~WebPageGestures();
    WebPageGestures(const WebPageGestures&) = delete;
    WebPageGestures& operator=(const WebPageGestures&) = delete;

    // Needs the view's shared owner; once.
    void attachTo(View&);
    // Whether a drag that begins with `translation` is the page's.
    bool movesAlong(Point translation) const;

private:
    void panned();
    void held();

    WebEngine& m_engine;
    std::function<Point(Point)> m_pagePoint;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<LongPressGestureRecognizer> m_hold;
    View* m_view = nullptr;
    // The drag in progress scrolls the page; how far it had moved when last applied.
    bool m_scrolling = false;
    Point m_applied;
};

}

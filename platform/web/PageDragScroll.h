#pragma once

#include "platform/graphics/Geometry.h"

#include <memory>
#include <string>

typedef struct _WebKitWebView WebKitWebView;

namespace platform::web {

// A finger's drag on a page: the box under the finger that can still scroll that way (else the
// page) moves by exactly the finger's distance, in the page's points. Also knows whether the page
// shows its top, for a screen that pulls down to refresh around it: true for a page just loaded,
// then the page's answer after each scroll the client makes. Runs in a script world of the
// client's, which the page's own script cannot reach or imitate.
class PageDragScroll {
public:
    explicit PageDragScroll(WebKitWebView*);
    ~PageDragScroll();
    PageDragScroll(const PageDragScroll&) = delete;
    PageDragScroll& operator=(const PageDragScroll&) = delete;

    void scrollBy(Point at, Point distance);
    // The page scrolled by other means (the wheel): asks it again.
    void scrolled();
    bool showsTop() const { return *m_top; }

private:
    void run(const std::string& script);

    WebKitWebView* m_view;
    std::shared_ptr<bool> m_top = std::make_shared<bool>(true);
};

}

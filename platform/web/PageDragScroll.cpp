#include "platform/web/PageDragScroll.h"

#include "platform/web/ScriptValues.h"

#include <webkit2/webkit2.h>

#include <charconv>
#include <string>

namespace platform::web {

namespace {

constexpr const char* kClientWorld = "vaxiqo-client";

// Scrolls the innermost box under the point that can move that way, else the page; answers
// whether the page then shows its top.
constexpr const char* kScrollScript = R"JS((function (x, y, dx, dy) {
    function canMove(box, style) {
        var vertical = dy !== 0 && /(auto|scroll)/.test(style.overflowY)
            && (dy > 0 ? box.scrollTop + box.clientHeight < box.scrollHeight : box.scrollTop > 0);
        var horizontal = dx !== 0 && /(auto|scroll)/.test(style.overflowX)
            && (dx > 0 ? box.scrollLeft + box.clientWidth < box.scrollWidth : box.scrollLeft > 0);
        return vertical || horizontal;
    }
    var box = document.elementFromPoint(x, y);
    for (; box && box !== document.body && box !== document.documentElement; box = box.parentElement) {
        if (canMove(box, getComputedStyle(box)))
            break;
    }
    var target = box && box !== document.body && box !== document.documentElement ? box : window;
    target.scrollBy({ left: dx, top: dy, behavior: "instant" });
    return String(window.scrollY <= 0);
}))JS";

void committed(WebKitWebView*, WebKitLoadEvent event, bool* top)
{
    if (event == WEBKIT_LOAD_COMMITTED)
        *top = true;
}

// In the C locale's form whatever the toolkit's locale is.
std::string number(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}

PageDragScroll::PageDragScroll(WebKitWebView* view) : m_view(view)
{
    g_signal_connect(view, "load-changed", G_CALLBACK(committed), m_top.get());
}

PageDragScroll::~PageDragScroll() { g_signal_handlers_disconnect_by_data(m_view, m_top.get()); }

void PageDragScroll::scrollBy(Point at, Point distance)
{
    run(std::string(kScrollScript) + "(" + number(at.x) + "," + number(at.y) + "," + number(distance.x) + "," + number(distance.y) + ")");
}

void PageDragScroll::scrolled() { run("String(window.scrollY <= 0)"); }

void PageDragScroll::run(const std::string& script)
{
    auto* holder = new std::shared_ptr<bool>(m_top);
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), kClientWorld, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<bool>> top(static_cast<std::shared_ptr<bool>*>(data));
            const std::string answer = takeText(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr), true);
            if (!answer.empty())
                **top = answer == "true";
        },
        holder);
}

}

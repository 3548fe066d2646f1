#include "platform/testing/PageElements.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace platform::testing {

std::optional<Point> pageElementCenter(ui::WebView& webView, const std::string& selector)
{
    // The selector goes in as a JSON string literal, so it never becomes script of its own.
    const std::string script = "(function (s) { var e = document.querySelector(s); if (!e) return ''; "
                               "e.scrollIntoView({block: 'center'}); var r = e.getBoundingClientRect(); "
                               "return JSON.stringify([r.left + r.width / 2, r.top + r.height / 2]); })("
        + nlohmann::json(selector).dump() + ")";
    const std::string answer = pageAnswer(webView, script);
    const auto place = nlohmann::json::parse(answer, nullptr, false);
    if (!place.is_array() || place.size() != 2 || !place[0].is_number() || !place[1].is_number())
        return std::nullopt;
    // The page shows below the web view's top inset, where a bar lies over the view.
    const Rect page = webView.pageFrame();
    const Point inPage{place[0].get<double>(), place[1].get<double>()};
    if (inPage.x < 0 || inPage.y < 0 || inPage.x > page.width() || inPage.y > page.height())
        return std::nullopt;
    return webView.convertPoint({page.x() + inPage.x, page.y() + inPage.y}, nullptr);
}

std::string pageAnswer(ui::WebView& webView, const std::string& script, double seconds)
{
    // Shared with the callback: an answer after the wait ended finds it still there.
    auto answer = std::make_shared<std::optional<std::string>>();
    webView.evaluateScript(script, [answer](const std::string& text) { *answer = text; });
    RunLoop::main().runUntil([&] { return answer->has_value(); }, seconds);
    return answer->value_or("");
}

}

#pragma once

#include "platform/testing/PageElements.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/WebView.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vqtest {

// Taps the page's first element that matches the CSS selector through the window, as a parent's
// finger would; false when the page does not show it or a finger cannot reach it.
inline bool tapOnPage(platform::testing::ScreenTester& tester, platform::ui::WebView& webView, const std::string& selector)
{
    const auto at = platform::testing::pageElementCenter(webView, selector);
    return at && tester.tapAt(*at);
}

// The text the page shows in its first element that matches the selector ("" for none).
inline std::string textOnPage(platform::ui::WebView& webView, const std::string& selector)
{
    return platform::testing::pageAnswer(webView, "(function (s) { var e = document.querySelector(s); return e ? e.textContent : ''; })("
        + nlohmann::json(selector).dump() + ")");
}

}

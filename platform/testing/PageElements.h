#pragma once

#include "platform/graphics/Geometry.h"

#include <optional>
#include <string>

namespace platform::ui {
class WebView;
}

namespace platform::testing {

// Where the first element of the page on screen that matches a CSS selector lies, as its centre
// in window points; nothing when no such element is shown. Lets the tour and the tests tap a
// page's link or button through the window as a parent would.
std::optional<Point> pageElementCenter(ui::WebView&, const std::string& selector);

// The page's answer to a script as text, waiting on the main run loop for it ("" when none comes
// within `seconds`).
std::string pageAnswer(ui::WebView&, const std::string& script, double seconds = 5);

}

#pragma once

#include <string>

namespace platform {

// Text as it may stand in a page's markup or an attribute's quotes: what it says never becomes
// markup of the page.
std::string htmlEscaped(const std::string& text);

}

#pragma once

#include <string>

namespace vq::server {

// Text as it may stand in a page's markup or an attribute's quotes: what a family typed never
// becomes markup of the stand-in's pages.
std::string htmlEscaped(const std::string& text);

}

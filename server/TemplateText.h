#pragma once

#include <string>

namespace vq::server {

// Texts the stand-in fills in: its fixtures' and pages' placeholders, and what a family typed.

// Every `mark` in `text` replaced by `with`; what `with` brings is not looked at again.
void fillIn(std::string& text, const std::string& mark, const std::string& with);

// Text as it may stand in a page's markup or an attribute's quotes: what a family typed never
// becomes markup of the stand-in's pages.
std::string htmlEscaped(const std::string& text);

}

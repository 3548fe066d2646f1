#pragma once

#include <string>

namespace vq::server {

// Texts the stand-in fills in: its fixtures' and pages' placeholders.

// Every `mark` in `text` replaced by `with`; what `with` brings is not looked at again.
void fillIn(std::string& text, const std::string& mark, const std::string& with);

}

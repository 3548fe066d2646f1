#pragma once

#include <string>

namespace platform {

// An "http://" or "https://" address with something after the scheme, the scheme in any letter
// case: what a web page may be opened from.
bool isWebAddress(const std::string& address);

}

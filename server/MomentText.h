#pragma once

#include "server/Json.h"

#include <string>

namespace vq::server {

// A member of a moment (or of its parameters) as text: strings as they are, integers in
// decimal, anything else or nothing empty.
std::string momentText(const Json& object, const char* key);

}

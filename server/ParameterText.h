#pragma once

#include "server/Json.h"

#include <optional>
#include <string>

namespace vq::server {

// A request parameter that is a text; none when the parameters are missing, lack it or hold
// something else there.
std::optional<std::string> stringParameter(const std::optional<Json>& parameters, const char* name);

// The same, empty when there is none.
std::string textParameter(const std::optional<Json>& parameters, const char* name);

}

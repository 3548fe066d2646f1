#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace vq {

// The console form of dictionaries ("{\n\tkey = value,\n...}") and arrays ("[\n value,\n...]")
// with non-ASCII text as it is; the separator after the last element is dropped. Other values
// give their own description; texts inside a collection are written bare.
std::string descriptionWithLocale(const platform::Value& value);

}

#pragma once

#include "platform/json/Json.h"

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Percent-encodes everything but letters, digits, "-._~" and the "/" and "?" a query may keep.
std::string percentEncode(const std::string& text);

// "a=1&b=%E4%B8%AD": nested dictionaries as "key[sub]=", lists as "key[]=", in the dictionary's
// own order; Booleans as 1 and 0; null as the bare key.
std::string queryString(const Json& parameters);

// The same pairs, not encoded; null gives an empty value. Form fields are made from them.
std::vector<std::pair<std::string, std::string>> queryPairs(const Json& parameters);

}

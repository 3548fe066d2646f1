#pragma once

#include <nlohmann/json.hpp>

namespace vq::server {

// Key order is kept, so replies read like the fixtures they come from.
using Json = nlohmann::ordered_json;

}

#pragma once

#include "platform/json/Json.h"

namespace vq::server {

// Key order is kept, so replies read like the fixtures they come from.
using Json = platform::Json;

}

#pragma once

#include <string>

namespace vq {

// The tour's way to change the stand-in server's data: a POST of the JSON body to one of the
// server's hooks, carrying the hook key scripts/run hands over. True when the hook answered 200.
bool postToStandIn(const std::string& path, const std::string& body);

}

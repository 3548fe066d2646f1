#pragma once

#include <string>

namespace platform {

// An http or https address with a host, as libcurl's URL parser reads it (`Url::parse`): what a
// web page may be opened from, what a picture may be fetched from, what an update link may lead
// to. The one check of the kind; callers never compare scheme prefixes themselves.
bool isWebAddress(const std::string& address);

}

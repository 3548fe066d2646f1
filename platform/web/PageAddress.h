#pragma once

#include "platform/ui/WebError.h"

#include <optional>
#include <string>

namespace platform::web {

// Whether the client's web views may load an address: http(s) pages, "about:blank", and file pages
// from inside the application bundle only. Script addresses and every other scheme are refused.
// Returns the error a refused address reports.
std::optional<ui::WebError> refusalOf(const std::string& url);

}

#pragma once

#include "platform/ui/WebError.h"

#include <optional>
#include <string>

namespace platform::web {

// Whether the client's web views may load an address: http(s) pages, "about:blank", and file pages
// from inside the application bundle only. Script addresses and every other scheme are refused.
// Returns the error a refused address reports.
std::optional<ui::WebError> refusalOf(const std::string& url);

// Whether a server's redirect may take a page to an address: http(s) only. A file, even one of the
// bundle, is never where a server sends a page. Returns the error such a redirect reports.
std::optional<ui::WebError> redirectRefusalOf(const std::string& url);

}

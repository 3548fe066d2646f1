#pragma once

#include <optional>
#include <string>

namespace platform::display {

// Links the client opens go to the desktop: web addresses to `xdg-open` (the person's browser),
// a "tel:" number into an alert with a copy button (a desktop has no dialer). Anything else is
// refused with a log line. Installed on the URL opener and the application for a window session.
void installDesktopLinks();
void handOffLink(const std::string& url);

// The number of a "tel:" or "tel://" link; nothing when it is not a phone link.
std::optional<std::string> phoneNumberOf(const std::string& url);

}

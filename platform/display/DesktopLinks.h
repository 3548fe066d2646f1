#pragma once

namespace platform::display {

// Links the client opens go to the desktop: web addresses to `xdg-open` (the person's browser),
// a "tel:" number into an alert with a copy button (a desktop has no dialer). Anything else is
// refused with a log line. Installed on the URL opener and the application for a window session.
void installDesktopLinks();

}

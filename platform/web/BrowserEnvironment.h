#pragma once

namespace platform::web {

// Settles the environment the browser engine's toolkit reads when it starts: the X11 backend, no
// accessibility bus, a session bus that never autolaunches, no graphics driver in this process,
// and the engine's texts on pages in Chinese. Call before any thread starts
// (setenv is not safe beside threads that read the environment); leaves what is set alone.
void prepareBrowserEnvironment();

// Pages are drawn on an X display: without one, a private Xvfb of this process. False when none
// can be had (the browser session then says pages cannot be shown). Call before any thread starts.
bool provideBrowserDisplay();

}

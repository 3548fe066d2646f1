#pragma once

#include <string>

namespace vq {

// The client's tour as `make run` walks it on a fresh data folder: first launch with the update
// prompt and the guide, a refused and an accepted sign-in, a relaunch into the four tabs and the
// publish menu, then a class-change push and the class-change link, each ending the session.
// Each step prints one line and leaves a PNG in the screens folder, with an index.html.
// Returns the process's exit status.
int runTour(const std::string& screensFolder);

}

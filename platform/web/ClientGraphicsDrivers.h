#pragma once

namespace platform::web {

// The web process paints pages and hands this process their pixels in shared memory, which it
// copies on the CPU: its own GL (the toolkit's GLX, the engine's EGL display) would only load the
// machine's graphics driver (Mesa's, with LLVM: some 50 MB resident) for nothing. Keeps both out
// of this process; the web processes, which paint through EGL, start with the environment as it
// was. Call before any thread starts and before the toolkit does.
void keepGraphicsDriversOutOfThisProcess();

}

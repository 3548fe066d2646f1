#pragma once

namespace platform::web {

// The web process paints pages and hands this process their pixels in shared memory, which it
// copies on the CPU: its own GL (the toolkit's GLX, the engine's EGL display) would only load the
// machine's graphics driver (Mesa's, with LLVM: some 50 MB resident) for nothing. Keeps both out
// of this process; the web processes, which paint through EGL, start with the environment as it
// was. Call before any thread starts and before the toolkit does.
// Engine work-around, seen on WebKitGTK 2.50.6 with GTK 3.24 and libglvnd: the client's process
// opens those displays though it only copies pixels.
void keepGraphicsDriversOutOfThisProcess();

}

#pragma once

namespace platform::web {

// Whether the engine's web-process sandbox (bubblewrap in a user namespace) can start here:
// tried once by running bubblewrap the way the engine does. Without it pages still load.
bool webProcessSandboxWorks();

}

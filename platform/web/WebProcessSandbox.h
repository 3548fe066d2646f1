#pragma once

namespace platform::web {

// Whether the engine's web-process sandbox (bubblewrap in a user namespace) can start here:
// tried once by running bubblewrap the way the engine does. Without it pages still load.
bool webProcessSandboxWorks();

// Removes what the sandbox made for this process's web processes and leaves behind: the folders
// "webkit-<pid>-<n>" under the user's runtime folder's ".flatpak" (the cache folder without a
// runtime folder). Others' are left alone.
void removeSandboxInstanceFolders();

}

#pragma once

namespace vq {

// Ends the session the way logout and a password change do: the stored access token goes, then
// "KEY_RELOGIN" with reason 1 brings back the login screen.
void endSessionForRelogin();

}

#pragma once

namespace vq {

// Steps the core services start but the shell carries out: the after-login sync's requests, the
// strategy rule's page and the version check's opening of an install address. Installed once at
// launch, with the other layers' steps (app/LayerHooks.cpp).
void installShellSteps();

}

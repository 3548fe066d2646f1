#pragma once

namespace vq {

// Steps the core services start but the layers above carry out: the after-login sync's requests
// and the strategy rule's page. Installed at start-up, before the first screen.
void installShellSteps();

}

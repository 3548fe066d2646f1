#pragma once

namespace vq {

// Gives the after-login sync its two requests (the collections list and the rights refresh), sent
// through the request engine. The shell calls it once at start-up.
void installSyncRequests();

}

#pragma once

namespace vq {

// What the shell installs into the layers below it at launch, before the launch screen's first
// request: the error overlay the reachability callback shows, and the reachability callback that
// keeps the network flag, watching the configured application server. Main thread.
void installStartupHooks();

}

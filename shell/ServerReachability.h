#pragma once

namespace vq {

// Starts watching the network at launch, before the launch screen's first request: the
// reachability callback that keeps the network flag (and says when the network is gone), against
// the configured application server. Main thread.
void watchServerReachability();

}

#pragma once

namespace vq {

// The one place where the upper layers hand their steps to the lower ones, at launch, before the
// first screen: the kit's error overlay to the core's reachability news; the shell's sync
// requests, strategy page and install-address opener to the core; the class circle's save report
// to the kit's photo browser; the contacts' collections table to the core's after-login sync.
// Main thread; installing again replaces each step with the same one.
void installLayerHooks();

}

#pragma once

#include "app/CommandLine.h"

namespace vq {

// Runs what the command line asks for, on the main loop bound to this thread: the session in the
// desktop window (or headless without one), the tour (headless, or shown step by step in the
// window), or a launch that stops at the first painted home screen. The process's exit status.
int runClient(const ClientOptions&);

// False when the session's end stopped its loop at the bound with work still in flight (given
// up): threads may then still be at it, and the process must end without static destruction.
bool endedSettled();

// Called from `main`'s first exit handler, which runs once the session's singletons (every
// static made since) are destroyed: the end is over, and what is left (a sanitized build's leak
// scan, which takes seconds on a busy machine) is no wait of the session's for the end watch to
// cut short.
void endTornDown();

}

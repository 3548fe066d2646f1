#pragma once

namespace platform {

// What the first screen does not use (the browser engine, the video decoders, the code reader)
// lives in modules of the client's own, each opened on first use: a start then loads none of
// their libraries. A module is looked for next to the running program (the build tree), then in
// ../lib/vaxiqo beside it (an installed tree). Opened once and kept for the process; returns the
// address of its `entry` symbol, or null when it is missing or does not load (logged once, with
// the loader's reason). Any thread.
const void* loadModuleEntry(const char* fileName, const char* entry);

}

#pragma once

namespace vq {

// Registers, by their names, stand-in screens for the shell's screens that later subsystems build
// (the four tab screens and the publish page). A name that already has a builder keeps it, so a
// real screen registered earlier is never replaced.
void registerShellPlaceholders();

}

#pragma once

#include <optional>
#include <string>

namespace platform::display {

// The session bus address to set before the desktop library loads libdbus, or none to leave the
// environment as it is: none when a bus is named (`address`) or the user's bus socket lies at
// `runtimeDir`/bus (libdbus finds it there itself). Otherwise an address libdbus refuses at once,
// where it would start a bus of its own ("autolaunch") by forking this process.
std::optional<std::string> sessionBusAddressToSet(const char* address, const char* runtimeDir);

// The address set when there is no bus.
inline constexpr const char* kNoSessionBus = "disabled:";

// Sets that address in the environment. Call before any thread starts: setenv is not safe beside
// threads that read the environment.
void keepSessionBusFromAutolaunching();

}

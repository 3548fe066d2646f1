/*
 * Decides from two environment values whether libdbus could find a session bus, and if not sets an
 * address that makes it give up. The decision takes its inputs as arguments and changes nothing;
 * only the second function touches the environment.
 */
#include "platform/display/SessionBus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace platform::display {

namespace {

// libdbus knows no transport of this name: connecting fails without a fork or a wait.

bool isSocket(const std::string& path)
{
    struct stat info{};
    return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}

std::optional<std::string> sessionBusAddressToSet(const char* address, const char* runtimeDir)
{
    // An empty variable counts as unset, here and for the runtime folder.
    if (address && *address)
        return std::nullopt;
    if (runtimeDir && *runtimeDir && isSocket(std::string(runtimeDir) + "/bus"))
        return std::nullopt;
    return std::string(kNoSessionBus);
}

void keepSessionBusFromAutolaunching()
{
    if (const auto address = sessionBusAddressToSet(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR")))
        setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
}

}

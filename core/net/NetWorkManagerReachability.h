#pragma once

#include <functional>
#include <string>

// The network flag "KEYNETWORKSTATE" and the reachability callback that keeps it current.
namespace vq {

inline constexpr const char* kNoInternetConnectionText = "您现在没有连接到互联网。";

// Shows an error overlay with a text on the key window (no view), hiding after 1.0 second.
// The overlay helpers install it; until then nothing is shown.
using ErrorOverlayHook = std::function<void(const std::string& text)>;
void setErrorOverlayHook(ErrorOverlayHook);

// Stores the report under "KEYNETWORKSTATE" (written to disk at once); when not reachable, shows
// "您现在没有连接到互联网。" through the error overlay hook. Main thread.
void onReachabilityChanged(bool reachable);

// Installs onReachabilityChanged on the reachability monitor, once per process, through a
// transport object of the service locator (the request engine's start-up hook calls it). A later
// call subscribes nothing more but starts the monitor again when it was stopped.
void installReachabilityCallback();

}

#pragma once

namespace platform::web {

// The message handler that hears what the engine refused a page on its own, without asking the
// client (notifications asked for outside a tap). It lives in the bridge's script world of the top
// frame, beside the bridge's handler.
inline constexpr const char* kRefusalMessageHandler = "vaxiqoRefusal";
// What the handler hears for a refused notification request.
inline constexpr const char* kRefusedNotifications = "notifications";

// Injected at the start of every top-level page, in the page's world: tells the relay below when a
// notification request of the page's is answered with anything but "granted".
const char* refusalScript();
// Injected in the bridge's world of the top frame: hands what the page's world told to the handler.
const char* refusalRelayScript();

}

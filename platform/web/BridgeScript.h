#pragma once

namespace platform::web {

// The name of the one script message handler a page can reach native code through.
inline constexpr const char* kBridgeMessageHandler = "vaxiqoBridge";

// Injected at the start of every top-level page: the page-side bridge API the client's pages call,
// `WebViewJavascriptBridge.callHandler(name, data, callback)` and `registerHandler(name, handler)`,
// carried over the engine's script message handler. The answer reaches `callback`.
const char* bridgeScript();

}

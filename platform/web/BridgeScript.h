#pragma once

namespace platform::web {

// The name of the one script message handler native code hears the bridge through. It lives in
// the client's own script world of the top frame only: neither the page's script nor any frame
// inside the page reaches it directly.
inline constexpr const char* kBridgeMessageHandler = "vaxiqoBridge";
inline constexpr const char* kBridgeWorld = "vaxiqo-bridge";

// Injected at the start of every top-level page, in the page's world: the page-side bridge API
// the client's pages call, `WebViewJavascriptBridge.callHandler(name, data, callback)` and
// `registerHandler(name, handler)`. Calls go to the relay as document events; the answer reaches
// `callback`.
const char* bridgeScript();
// Injected in the client's world of the top frame: hands the page's calls to the message handler
// with the address of the frame that made them, and the answers back.
const char* bridgeRelayScript();

}

// A page's call to the native handlers: any bytes as the message object the bridge script posts
// ({handlerName, data, frame}), read as the engine hands it over, held to the call limits and
// delivered to the handlers, where the payment handler checks the calling page's origin.
#include "account/MemberBusinessViewController.h"
#include "account/MineKeys.h"
#include "platform/ui/WebViewBridge.h"
#include "platform/web/BridgeCallLimits.h"
#include "platform/web/ScriptValues.h"

#include <jsc/jsc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// An origin is "scheme://host[:port]" in lower case, nothing after the host.
bool isOrigin(const std::string& origin)
{
    if (origin.empty())
        return true;
    const auto scheme = origin.find("://");
    if (scheme == std::string::npos || scheme == 0 || origin.size() <= scheme + 3)
        return false;
    for (unsigned char c : origin)
        if (c >= 'A' && c <= 'Z')
            return false;
    return origin.find_first_of("/?#@", scheme + 3) == std::string::npos;
}

std::string member(JSCValue* message, const char* name)
{
    return platform::web::takeText(jsc_value_object_get_property(message, name), true);
}

void deliver(const std::string& name, const std::string& data, const std::string& frame)
{
    platform::web::BridgeCallLimits limits;
    if (!limits.admits(name, data))
        return;
    platform::ui::WebViewBridge bridge;
    bridge.registerHandler(vq::kHandlerMemberBusinessOrder, [&bridge](const std::string&, auto answer) {
        const auto caller = vq::MemberBusinessViewController::originOf(bridge.callerAddress());
        if (!isOrigin(caller))
            std::abort();
        answer(caller);
    });
    if (!bridge.dispatch(name, data, frame, [waiting = limits.waitingCall()](const std::string&) {}))
        limits.unheard(name);
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static JSCContext* const context = jsc_context_new();
    const std::string text(reinterpret_cast<const char*>(data), size);
    JSCValue* message = jsc_value_new_from_json(context, text.c_str());
    jsc_context_clear_exception(context);
    if (!message)
        return 0;
    if (jsc_value_is_object(message))
        deliver(member(message, "handlerName"), member(message, "data"), member(message, "frame"));
    g_object_unref(message);
    // The caller's address alone, as the payment handler reads it.
    if (!isOrigin(vq::MemberBusinessViewController::originOf(text)))
        std::abort();
    return 0;
}

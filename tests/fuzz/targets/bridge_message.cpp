// A page's call to the native handlers: any bytes as the message object the bridge relay posts
// ({handlerName, data, frame}), handed to the engine's own delivery as the engine hands it over:
// read, held to the call limits and given to the handlers, where the payment handler checks the
// calling page's origin. The page hears of each call exactly once.
#include "account/MineKeys.h"
#include "platform/net/Url.h"
#include "platform/ui/WebViewBridge.h"
#include "platform/web/BridgeCallLimits.h"
#include "platform/web/BridgeMessage.h"
#include "platform/web/BridgeReply.h"

#include <jsc/jsc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

// The page's side of one call: what it heard, answers and refusals alike.
class HeardReply final : public platform::web::BridgeReply {
public:
    explicit HeardReply(int& heard) : m_heard(heard) {}
    void answer(const std::string&) override { ++m_heard; }
    void reject(const std::string&) override { ++m_heard; }

private:
    int& m_heard;
};

void deliver(JSCValue* message)
{
    platform::web::BridgeCallLimits limits;
    platform::ui::WebViewBridge bridge;
    bridge.registerHandler(vq::kHandlerMemberBusinessOrder, [&bridge](const std::string&, auto answer) {
        const auto caller = platform::originOf(bridge.callerAddress());
        if (!isOrigin(caller))
            std::abort();
        answer(caller);
    });
    // As the web view hands the engine's calls to its bridge.
    const platform::ui::WebEngine::ScriptMessageHandler handlers =
        [&bridge](const std::string& name, const std::string& data, const std::string& caller, auto answer) {
            return bridge.dispatch(name, data, caller, std::move(answer));
        };
    int heard = 0;
    platform::web::deliverBridgeMessage(message, limits, handlers, std::make_unique<HeardReply>(heard));
    // No handler here keeps its answer for later: the call has ended, answered or refused.
    if (heard != 1)
        std::abort();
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
    deliver(message);
    g_object_unref(message);
    // The caller's address alone, as the payment handler reads it.
    if (!isOrigin(platform::originOf(text)))
        std::abort();
    return 0;
}

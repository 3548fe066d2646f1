/*
 * Reads one page message, holds it to the limits and passes it to the handlers with an answer
 * callback. That callback shares ownership of the reply, so returning early or dropping the last
 * copy of it runs PendingReply's destructor, which rejects.
 */
#include "platform/web/BridgeMessage.h"

#include "platform/web/ScriptValues.h"

#include <jsc/jsc.h>

namespace platform::web {

namespace {

// The page's answer channel of one bridge call: answered once, or rejected when dropped.
struct PendingReply {
    std::unique_ptr<BridgeReply> reply;
    bool answered = false;

    explicit PendingReply(std::unique_ptr<BridgeReply> channel) : reply(std::move(channel)) {}
    ~PendingReply()
    {
        if (!answered)
            reply->reject("no answer");
    }
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;
};

std::string stringProperty(JSCValue* object, const char* name)
{
    return takeText(jsc_value_object_get_property(object, name), true);
}

}

void deliverBridgeMessage(JSCValue* message, BridgeCallLimits& limits, const ui::WebEngine::ScriptMessageHandler& handlers,
                          std::unique_ptr<BridgeReply> reply)
{
    auto pending = std::make_shared<PendingReply>(std::move(reply));
    if (!jsc_value_is_object(message))
        return;
    const std::string name = stringProperty(message, "handlerName");
    const std::string data = stringProperty(message, "data");
    const std::string frame = stringProperty(message, "frame");
    if (!limits.admits(name, data))
        return;
    // Copies of this callback share one waiting slot, freed when the last copy goes.
    auto answer = [pending, waiting = limits.waitingCall()](const std::string& response) {
        if (pending->answered)
            return;
        // Set before the reply is answered, so a call arriving from within it returns early.
        pending->answered = true;
        pending->reply->answer(response);
    };
    if (!handlers || !handlers(name, data, frame, answer))
        limits.unheard(name);
}

}

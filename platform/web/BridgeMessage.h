#pragma once

#include "platform/ui/WebEngine.h"
#include "platform/web/BridgeCallLimits.h"
#include "platform/web/BridgeReply.h"

#include <memory>

typedef struct _JSCValue JSCValue;

namespace platform::web {

// One message the bridge relay posted ({handlerName, data, frame}), as the engine hands it over:
// its members read as text (anything but a string reads as ""), the call held to the page's
// limits and given to `handlers`. The reply is answered once, or rejected once the call ends
// unanswered: a message that is no object, a refused or unheard call, a handler that drops its
// answer.
void deliverBridgeMessage(JSCValue* message, BridgeCallLimits&, const ui::WebEngine::ScriptMessageHandler& handlers,
                          std::unique_ptr<BridgeReply>);

}

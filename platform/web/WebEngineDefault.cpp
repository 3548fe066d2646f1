#include "platform/ui/WebEngine.h"

#include "platform/ui/WebEngineHeadless.h"
#include "platform/web/BrowserSession.h"
#include "platform/web/WebEngineWebKit.h"

namespace platform::ui {

std::unique_ptr<WebEngine> WebEngine::makeDefault()
{
    if (web::BrowserSession::start())
        return std::make_unique<web::WebEngineWebKit>();
    return std::make_unique<WebEngineHeadless>();
}

}

#include "platform/ui/WebEngine.h"

#include "platform/web/BrowserSession.h"
#include "platform/web/WebEngineWebKit.h"
#include "platform/web/WebEngineWithoutDisplay.h"

namespace platform::ui {

std::unique_ptr<WebEngine> WebEngine::makeDefault()
{
    if (web::BrowserSession::start())
        return std::make_unique<web::WebEngineWebKit>();
    return std::make_unique<web::WebEngineWithoutDisplay>();
}

}

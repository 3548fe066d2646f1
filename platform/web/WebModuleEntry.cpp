/*
 * Exports the table through which the client reaches the browser session.
 */
#include "platform/web/BrowserSession.h"
#include "platform/web/WebEngineWebKit.h"
#include "platform/web/WebModule.h"

// The initializers must follow WebModule's member order, which alone matches them.
extern "C" const platform::web::WebModule vq_web_module{
    &platform::web::BrowserSession::start,
    []() -> std::unique_ptr<platform::ui::WebEngine> { return std::make_unique<platform::web::WebEngineWebKit>(); },
    &platform::web::BrowserSession::dataPath,
    &platform::web::BrowserSession::clearData,
};

/*
 * Picks the page engine: the module's own when its session starts, otherwise one that fails a
 * load.
 */
#include "platform/ui/WebEngine.h"

#include "platform/web/WebEngineWithoutDisplay.h"
#include "platform/web/WebModule.h"

namespace platform::ui {

std::unique_ptr<WebEngine> WebEngine::makeDefault()
{
    if (const auto* module = web::webModule(); module && module->start())
        return module->makeEngine();
    return std::make_unique<web::WebEngineWithoutDisplay>();
}

}

/*
 * Reports a refused load through didFailLoad before load returns; with no such event set, nothing
 * is told.
 */
#include "platform/web/WebEngineWithoutDisplay.h"

namespace platform::web {

void WebEngineWithoutDisplay::load(const HttpRequest&, ui::WebNavigationType)
{
    ui::WebError error;
    error.code = ui::WebError::kUnknown;
    error.description = "pages cannot be shown without a display";
    if (m_events.didFailLoad)
        m_events.didFailLoad(error);
}

}

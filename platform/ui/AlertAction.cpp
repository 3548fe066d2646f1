/*
 * Stores a button's title, style and handler, and calls the handler on request.
 */
#include "platform/ui/AlertAction.h"

namespace platform::ui {

AlertAction::AlertAction(std::string title, Style style, Handler handler)
    : m_title(std::move(title)), m_style(style), m_handler(std::move(handler))
{
}

std::shared_ptr<AlertAction> AlertAction::make(std::string title, Style style, Handler handler)
{
    return std::make_shared<AlertAction>(std::move(title), style, std::move(handler));
}

void AlertAction::run()
{
    if (m_handler) {
        // The local copy keeps the closure and its captures alive even if the call releases this
        // action.
        auto handler = m_handler;
        handler(*this);
    }
}

}

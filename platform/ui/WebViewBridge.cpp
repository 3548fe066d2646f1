/*
 * Maps names to native handlers and runs the one a page's script asks for. Registering a name
 * again replaces its handler, and an empty handler removes it.
 */
#include "platform/ui/WebViewBridge.h"

namespace platform::ui {

void WebViewBridge::registerHandler(const std::string& name, Handler handler)
{
    if (handler)
        m_handlers[name] = std::move(handler);
    else
        m_handlers.erase(name);
}

void WebViewBridge::removeHandler(const std::string& name) { m_handlers.erase(name); }

bool WebViewBridge::dispatch(const std::string& name, const std::string& data, const std::string& caller, ResponseCallback response)
{
    const auto found = m_handlers.find(name);
    if (found == m_handlers.end())
        return false;
    if (!response)
        response = [](const std::string&) {};
    // A copy: the handler may replace itself.
    Handler handler = found->second;
    // Set only for the length of the call; a handler that answers later must copy callerAddress()
    // before it returns.
    m_caller = caller;
    handler(data, std::move(response));
    m_caller.clear();
    return true;
}

}

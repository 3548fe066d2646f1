#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform::ui {

// Named native handlers that page script calls with data; each answers through a callback.
class WebViewBridge {
public:
    using ResponseCallback = std::function<void(const std::string& responseData)>;
    using Handler = std::function<void(const std::string& data, ResponseCallback)>;

    void registerHandler(const std::string& name, Handler);
    void removeHandler(const std::string& name);
    bool hasHandler(const std::string& name) const { return m_handlers.count(name) != 0; }
    // Delivers a call from the page at `caller` (its address); false when no handler has that
    // name. A missing callback becomes one that drops the answer.
    bool dispatch(const std::string& name, const std::string& data, const std::string& caller, ResponseCallback);
    // While a handler runs: the address of the page whose script called it, for the handler's
    // check of who is asking.
    const std::string& callerAddress() const { return m_caller; }

private:
    std::map<std::string, Handler> m_handlers;
    std::string m_caller;
};

}

#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

namespace platform::web {

// What one call of a page to the native handlers may carry, and how many may wait for their
// answers at once. A refused or unheard call is logged once a page, shortened: a page that calls
// in a loop neither floods the log nor holds the window.
class BridgeCallLimits {
public:
    static constexpr std::size_t kMaxNameBytes = 256;
    static constexpr std::size_t kMaxDataBytes = 1 << 20;
    static constexpr long kMaxWaitingCalls = 64;

    // Whether the call goes to the handlers.
    bool admits(const std::string& name, const std::string& data);
    // A call no handler took.
    void unheard(const std::string& name);
    // A new page: its refusals are logged again.
    void pageChanged();

    // Held by each admitted call until it is answered or dropped.
    std::shared_ptr<void> waitingCall();

private:
    enum class Refusal { NameTooLong, DataTooLarge, TooManyWaiting, Unheard };

    // One line per kind and page.
    void logOnce(Refusal, const std::string& what);

    std::shared_ptr<long> m_waiting = std::make_shared<long>(0);
    std::set<Refusal> m_logged;
};

}

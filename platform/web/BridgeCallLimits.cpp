/*
 * Checks a page's call by name size, data size and number of waiting calls, in that order, and
 * remembers which kinds of refusal were logged since the last pageChanged. The waiting count is
 * not reset by a page change.
 */
#include "platform/web/BridgeCallLimits.h"

#include "platform/foundation/Log.h"

namespace platform::web {

namespace {

// Enough of a name to recognise it in the log.
std::string shortened(const std::string& name)
{
    constexpr std::size_t kShown = 64;
    if (name.size() <= kShown)
        return Log::sanitized(name);
    // Backs up over UTF-8 continuation bytes so the cut does not split a character: with a
    // three-byte character at bytes 63 to 65, end drops from 64 to 63.
    std::size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xc0) == 0x80)
        --end;
    return Log::sanitized(name.substr(0, end)) + "… (" + std::to_string(name.size()) + " bytes)";
}

}

bool BridgeCallLimits::admits(const std::string& name, const std::string& data)
{
    if (name.size() > kMaxNameBytes) {
        logOnce(Refusal::NameTooLong, "web: the page called a handler by a name too long, refused: " + shortened(name));
        return false;
    }
    if (data.size() > kMaxDataBytes) {
        logOnce(Refusal::DataTooLarge, "web: the page handed a handler more data than a call may carry, refused: " + shortened(name));
        return false;
    }
    if (*m_waiting >= kMaxWaitingCalls) {
        logOnce(Refusal::TooManyWaiting, "web: the page has too many calls waiting for answers; further calls are refused");
        return false;
    }
    return true;
}

void BridgeCallLimits::unheard(const std::string& name)
{
    logOnce(Refusal::Unheard, "web: the page called a handler nobody registered: " + shortened(name));
}

void BridgeCallLimits::pageChanged() { m_logged.clear(); }

std::shared_ptr<void> BridgeCallLimits::waitingCall()
{
    ++*m_waiting;
    // A shared_ptr runs its deleter even for a null pointer, so the count falls when the last copy
    // goes. The deleter shares the counter and may outlive this object.
    return std::shared_ptr<void>(nullptr, [waiting = m_waiting](void*) { --*waiting; });
}

void BridgeCallLimits::logOnce(Refusal kind, const std::string& what)
{
    if (m_logged.insert(kind).second)
        Log::write(what);
}

}

#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SequenceChecker.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserverForName(const std::string& name, Block block, const void* owner)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    Token token = m_nextToken++;
    m_entries.push_back({token, name, owner, std::make_shared<Block>(std::move(block))});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [token](const Entry& entry) { return entry.token == token; });
}

void NotificationCenter::removeObserversOfOwner(const void* owner)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    if (!owner)
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [owner](const Entry& entry) { return entry.owner == owner; });
}

void NotificationCenter::removeObserversOfOwner(const void* owner, const std::string& name)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    if (!owner)
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [&](const Entry& entry) { return entry.owner == owner && entry.name == name; });
}

void NotificationCenter::post(const std::string& name, std::any object, Value userInfo)
{
    Notification notification{name, std::move(object), std::move(userInfo)};
    if (RunLoop::main().isCurrentThread()) {
        deliver(notification);
        return;
    }
    dispatch::mainQueue().async([this, notification = std::move(notification)] { deliver(notification); });
}

std::size_t NotificationCenter::observerCount() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void NotificationCenter::removeAllObservers()
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::lock_guard lock(m_mutex);
    m_entries.clear();
}

void NotificationCenter::deliver(const Notification& notification)
{
    VQ_DCHECK_ON_MAIN_THREAD();
    std::vector<std::pair<Token, std::shared_ptr<Block>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_entries) {
            if (entry.name.empty() || entry.name == notification.name)
                matching.emplace_back(entry.token, entry.block);
        }
    }
    // Blocks run unlocked: they may post, add or remove observers.
    for (const auto& [token, block] : matching) {
        if (isRegistered(token) && *block)
            (*block)(notification);
    }
}

bool NotificationCenter::isRegistered(Token token) const
{
    std::lock_guard lock(m_mutex);
    return std::any_of(m_entries.begin(), m_entries.end(), [token](const Entry& entry) { return entry.token == token; });
}

}

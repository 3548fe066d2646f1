/*
 * Builds tab items and passes each assignment of a badge value, new and old together, to the
 * observers kept under their tokens.
 */
#include "platform/ui/TabBarItem.h"

namespace platform::ui {

std::shared_ptr<TabBarItem> TabBarItem::make(std::string title, std::shared_ptr<const Image> image,
                                             std::shared_ptr<const Image> selectedImage)
{
    auto item = std::make_shared<TabBarItem>();
    item->m_title = std::move(title);
    item->m_image = std::move(image);
    item->m_selectedImage = std::move(selectedImage);
    return item;
}

void TabBarItem::setBadgeValue(std::optional<std::string> value)
{
    auto old = std::move(m_badgeValue);
    m_badgeValue = std::move(value);
    // A copy: an observer may remove itself or others.
    const auto observers = m_observers;
    // An observer removed by an earlier one in the same round is skipped; one added during the
    // round first hears of the next assignment.
    for (const auto& [token, observer] : observers)
        if (m_observers.count(token))
            observer(m_badgeValue, old);
}

TabBarItem::Token TabBarItem::observeBadgeValue(BadgeObserver observer)
{
    // An empty observer still uses up a token, and removing that token later does nothing.
    const Token token = m_nextToken++;
    if (observer)
        m_observers.emplace(token, std::move(observer));
    return token;
}

void TabBarItem::removeBadgeObserver(Token token)
{
    m_observers.erase(token);
}

}

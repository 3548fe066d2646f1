/*
 * Keeps the latest item ids in a bounded queue, oldest at the front.
 */
#include "core/push/TakenInMessages.h"

#include <algorithm>

namespace vq {

bool TakenInMessages::takeIn(const std::string& itemId)
{
    if (itemId.empty() || contains(itemId))
        return false;
    // With 50 ids held, the 51st pushes out the oldest, which would count as new if it came again.
    if (m_itemIds.size() == kRemembered)
        m_itemIds.pop_front();
    m_itemIds.push_back(itemId);
    return true;
}

bool TakenInMessages::contains(const std::string& itemId) const
{
    return std::find(m_itemIds.begin(), m_itemIds.end(), itemId) != m_itemIds.end();
}

}

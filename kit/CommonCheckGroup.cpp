/*
 * Turns one kept index into the marks of a section's check items, skipping rows of other kinds.
 */
#include "kit/CommonCheckGroup.h"

#include "kit/CommonCheckItem.h"

namespace vq {

void CommonCheckGroup::setCurrentSelectedIndex(long index)
{
    m_currentSelectedIndex = index;
    // With three items, 3 goes on and matches no row, while 4 returns with the marks unchanged.
    if (index < 0 || index > static_cast<long>(items().size()))
        return;
    for (std::size_t i = 0; i < items().size(); ++i)
        if (auto check = std::dynamic_pointer_cast<CommonCheckItem>(items()[i]))
            check->setShow(static_cast<long>(i) == index);
}

void CommonCheckGroup::setItems(std::vector<std::shared_ptr<CommonItem>> items)
{
    CommonGroup::setItems(std::move(items));
    setCurrentSelectedIndex(m_currentSelectedIndex);
}

}

/*
 * Ties menu, pager and scroll coupling to one manager and forwards date requests to the pager,
 * which holds the current date.
 */
#include "attendance/calendar/QZCalendarManager.h"

#include "attendance/calendar/QZHorizontalCalendarView.h"

namespace vq {

std::shared_ptr<QZCalendarManager> QZCalendarManager::make()
{
    // The helpers take weak pointers, which exist only once a shared pointer owns the manager.
    auto manager = std::make_shared<QZCalendarManager>();
    manager->m_delegateManager.setManager(manager);
    manager->m_scrollManager.setManager(manager);
    return manager;
}

void QZCalendarManager::setMenuView(const std::shared_ptr<QZMenu>& menu)
{
    // Detaching comes before attaching, so setting the same menu again leaves it attached.
    if (auto old = m_menuView.lock())
        old->setManager({});
    m_menuView = menu;
    if (menu)
        menu->setManager(weak_from_this());
    m_scrollManager.setMenuView(menu);
}

void QZCalendarManager::setContentView(const std::shared_ptr<QZContent>& pager)
{
    if (auto old = m_contentView.lock())
        old->setManager({});
    m_contentView = pager;
    if (pager)
        pager->setManager(weak_from_this());
    // Only a horizontal pager moves with the menu.
    m_scrollManager.setHorizontalContentView(std::dynamic_pointer_cast<QZHorizontalCalendarView>(pager));
}

platform::Date QZCalendarManager::date() const
{
    auto pager = m_contentView.lock();
    return pager ? pager->date() : platform::Date::now();
}

// Without a pager the date is dropped, not kept for later.
void QZCalendarManager::setDate(platform::Date date)
{
    if (auto pager = m_contentView.lock())
        pager->setDate(date);
}

void QZCalendarManager::reload()
{
    // Setting the pager's own date again sends it through its normal date path.
    if (auto pager = m_contentView.lock())
        pager->setDate(pager->date());
}

}

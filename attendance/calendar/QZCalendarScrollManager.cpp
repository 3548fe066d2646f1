/*
 * Copies scroll positions between menu and pager as fractions of content width, because their
 * widths can differ: a third is 320 of 960 in one and 160 of 480 in the other.
 */
#include "attendance/calendar/QZCalendarScrollManager.h"

#include "attendance/calendar/QZCalendarProtocols.h"
#include "attendance/calendar/QZHorizontalCalendarView.h"

namespace vq {

void QZCalendarScrollManager::setMenuPreviousDate(std::optional<platform::Date> previous,
    std::optional<platform::Date> current, std::optional<platform::Date> next) const
{
    if (auto menu = m_menuView.lock())
        menu->setPreviousDate(previous, current, next);
}

void QZCalendarScrollManager::updateMenuContentOffset(double fraction, int pageMode)
{
    auto menu = m_menuView.lock();
    if (!menu || m_coupling)
        return;
    m_coupling = true;
    // The mode goes first: it can change the content width used below and resets the offset.
    menu->updatePageMode(pageMode);
    if (auto scroll = menu->scrollView())
        scroll->setContentOffset({fraction * scroll->contentSize().width, 0});
    m_coupling = false;
}

void QZCalendarScrollManager::updateHorizontalContentOffset(double fraction)
{
    auto pager = m_horizontalContentView.lock();
    // Ignores scrolling that updateMenuContentOffset itself causes.
    if (!pager || m_coupling)
        return;
    m_coupling = true;
    pager->setContentOffset({fraction * pager->contentSize().width, 0});
    m_coupling = false;
}

}

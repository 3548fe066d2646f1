/*
 * Drives the page trio from two sides: setDate fills the pages around a date, and each scroll
 * offset change may turn them by one. The axis-specific measures and layout come from the
 * subclass, while the manager is held weakly and looked up for each use.
 */
#include "attendance/calendar/CalendarPager.h"

#include "attendance/calendar/CalendarPagerGeometry.h"
#include "attendance/calendar/QZCalendarManager.h"

namespace vq {

void CalendarPager::setUpPaging(platform::ui::ScrollView& pager, const platform::Rect& frame)
{
    pager.setFrame(frame);
    pager.setShowsHorizontalScrollIndicator(false);
    pager.setShowsVerticalScrollIndicator(false);
    pager.setPagingEnabled(true);
    pager.setClipsToBounds(true);
}

void CalendarPager::setManager(std::weak_ptr<QZCalendarManager> manager)
{
    m_manager = std::move(manager);
    auto held = m_manager.lock();
    if (held && m_pages.isBuilt())
        m_pages.setManager(held);
}

void CalendarPager::setDate(platform::Date date)
{
    auto held = manager();
    if (!held)
        return;
    m_date = date;
    if (!m_pages.isBuilt())
        m_pages.buildUnder(*this, held);
    // The order matters: the page mode is worked out from the neighbours' new dates, and
    // repositionViews lays the pages out for that mode.
    m_pages.showAround(*held, date);
    m_pages.sendMenuDates(*held);
    updatePageMode();
    repositionViews();
}

void CalendarPager::updatePageMode()
{
    auto held = manager();
    if (held && m_pages.isBuilt())
        m_pageMode = m_pages.updatePageMode(*held);
}

bool CalendarPager::turnPages(bool forward)
{
    auto held = manager();
    if (!held || !m_pages.isBuilt())
        return false;
    // Read before the rotation, because afterwards next() or previous() is already one page
    // further on. The page mode is left as it was.
    m_date = CalendarPageTrio::dateOf(forward ? m_pages.next() : m_pages.previous());
    if (forward)
        m_pages.turnForward(*held);
    else
        m_pages.turnBack(*held);
    m_pages.sendMenuDates(*held);
    return true;
}

void CalendarPager::contentOffsetDidChange()
{
    scrollCheck();
}

void CalendarPager::scrollCheck()
{
    if (m_checking || contentLength() <= 0)
        return;
    // Offset changes made while a page turns come back through contentOffsetDidChange, and this
    // flag stops them from turning a second page. In full mode with pages 320 long, an offset
    // below 160 turns back and one above 480 turns forward.
    m_checking = true;
    const int turn = calendarpager::turnAt(offsetAlong(), pageLength(), m_pageMode);
    if (turn < 0)
        loadPreviousPage();
    else if (turn > 0)
        loadNextPage();
    m_checking = false;
    // The offset is read again after a turn and sent as a fraction of the content, such as 320 /
    // 960 = 1/3; the check for a positive content length above protects this division.
    if (auto held = manager())
        held->scrollManager().updateMenuContentOffset(offsetAlong() / contentLength(), m_pageMode);
}

}

#include "attendance/calendar/QZVerticalCalendarView.h"

#include "attendance/calendar/CalendarPagerGeometry.h"
#include "attendance/calendar/QZCalendarManager.h"

namespace vq {

std::shared_ptr<QZVerticalCalendarView> QZVerticalCalendarView::make(const platform::Rect& frame)
{
    auto pager = std::make_shared<QZVerticalCalendarView>();
    pager->setFrame(frame);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setPagingEnabled(true);
    pager->setClipsToBounds(true);
    return pager;
}

void QZVerticalCalendarView::setManager(std::weak_ptr<QZCalendarManager> manager)
{
    m_manager = std::move(manager);
    auto held = m_manager.lock();
    if (held && m_pages.isBuilt())
        m_pages.setManager(held);
}

void QZVerticalCalendarView::setDate(platform::Date date)
{
    auto held = manager();
    if (!held)
        return;
    m_date = date;
    if (!m_pages.isBuilt())
        m_pages.buildUnder(*this, held);
    m_pages.showAround(*held, date);
    m_pages.sendMenuDates(*held);
    updatePageMode();
    repositionViews();
}

void QZVerticalCalendarView::updatePageMode()
{
    auto held = manager();
    if (held && m_pages.isBuilt())
        m_pageMode = m_pages.updatePageMode(*held);
}

void QZVerticalCalendarView::repositionViews()
{
    if (!m_pages.isBuilt())
        return;
    const auto size = bounds().size;
    const bool guard = m_checking;
    m_checking = true;
    setContentInset({});
    const bool shifted = calendarpager::startsShifted(m_pageMode);
    const double origin = shifted ? -size.height : 0;
    m_pages.previous()->setFrame({0, origin, size.width, size.height});
    m_pages.current()->setFrame({0, origin + size.height, size.width, size.height});
    m_pages.next()->setFrame({0, origin + 2 * size.height, size.width, size.height});
    setContentSize({size.width, calendarpager::shownPages(m_pageMode) * size.height});
    setContentOffset({0, shifted ? 0 : size.height});
    m_checking = guard;
}

void QZVerticalCalendarView::loadNextPage()
{
    auto held = manager();
    if (!held || !m_pages.isBuilt())
        return;
    m_date = CalendarPageTrio::dateOf(m_pages.next());
    m_pages.turnForward(*held);
    m_pages.sendMenuDates(*held);
    updatePageMode();
    repositionViews();
    CalendarPageTrio::reload(m_pages.previous());
    CalendarPageTrio::reload(m_pages.current());
    CalendarPageTrio::announceTurn(m_manager, true, kNextNoticeDelay);
}

void QZVerticalCalendarView::loadPreviousPage()
{
    auto held = manager();
    if (!held || !m_pages.isBuilt())
        return;
    m_date = CalendarPageTrio::dateOf(m_pages.previous());
    m_pages.turnBack(*held);
    m_pages.sendMenuDates(*held);
    updatePageMode();
    repositionViews();
    CalendarPageTrio::announceTurn(m_manager, false, kPreviousNoticeDelay);
    CalendarPageTrio::reload(m_pages.next());
    CalendarPageTrio::reload(m_pages.current());
}

void QZVerticalCalendarView::loadPreviousPageWithAnimation()
{
    if (calendarpager::canTurnBack(m_pageMode))
        setContentOffset({0, contentOffset().y - bounds().size.height}, true);
}

void QZVerticalCalendarView::loadNextPageWithAnimation()
{
    if (calendarpager::canTurnForward(m_pageMode))
        setContentOffset({0, contentOffset().y + bounds().size.height}, true);
}

void QZVerticalCalendarView::layoutSubviews()
{
    const auto size = bounds().size;
    if (size.height != m_lastSize.height) {
        m_lastSize = size;
        repositionViews();
    } else if (size.width != m_lastSize.width) {
        m_lastSize = size;
        for (const auto& view : {m_pages.previous(), m_pages.current(), m_pages.next()})
            if (view)
                view->setFrame({0, view->frame().origin.y, size.width, size.height});
    }
    scrollCheck();
}

void QZVerticalCalendarView::contentOffsetDidChange()
{
    scrollCheck();
}

void QZVerticalCalendarView::scrollCheck()
{
    if (m_checking || contentSize().height <= 0)
        return;
    m_checking = true;
    const int turn = calendarpager::turnAt(contentOffset().y, bounds().size.height, m_pageMode);
    if (turn < 0)
        loadPreviousPage();
    else if (turn > 0)
        loadNextPage();
    m_checking = false;
    if (auto held = manager())
        held->scrollManager().updateMenuContentOffset(contentOffset().y / contentSize().height, m_pageMode);
}

}

/*
 * Stacks three calendar pages from top to bottom, each as large as the pager. A turn changes the
 * pages' roles, works out the page mode again and lays everything out from scratch, so the offset
 * lands on the current page; reloads and a delayed notice follow. Layout passes handle resizing
 * first and then the scroll check.
 */
#include "attendance/calendar/QZVerticalCalendarView.h"

#include "attendance/calendar/CalendarPagerGeometry.h"

namespace vq {

std::shared_ptr<QZVerticalCalendarView> QZVerticalCalendarView::make(const platform::Rect& frame)
{
    auto pager = std::make_shared<QZVerticalCalendarView>();
    setUpPaging(*pager, frame);
    return pager;
}

void QZVerticalCalendarView::repositionViews()
{
    if (!m_pages.isBuilt())
        return;
    const auto size = bounds().size;
    const bool guard = m_checking;
    // Kept true during the changes and restored afterwards, so an outer caller's setting survives.
    m_checking = true;
    setContentInset({});
    const bool shifted = calendarpager::startsShifted(m_pageMode);
    // With a height of 300, shifted pages start at -300, 0 and 300 with offset 0; otherwise at 0,
    // 300 and 600 with offset 300.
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
    if (!turnPages(true))
        return;
    // Must come before repositionViews(), which reads the mode to choose the origin, the content
    // size and the offset.
    updatePageMode();
    repositionViews();
    CalendarPageTrio::reload(m_pages.previous());
    CalendarPageTrio::reload(m_pages.current());
    CalendarPageTrio::announceTurn(m_manager, true, kNextNoticeDelay);
}

void QZVerticalCalendarView::loadPreviousPage()
{
    if (!turnPages(false))
        return;
    updatePageMode();
    repositionViews();
    CalendarPageTrio::announceTurn(m_manager, false, kPreviousNoticeDelay);
    CalendarPageTrio::reload(m_pages.next());
    CalendarPageTrio::reload(m_pages.current());
}

void QZVerticalCalendarView::loadPreviousPageWithAnimation()
{
    // Scrolls only if the mode allows a page that way; the pages themselves are not turned here.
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
    // Height is the paging axis here, so a new height resets positions and offset, while a new
    // width only resizes the pages in place.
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

}

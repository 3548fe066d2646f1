/*
 * Lays three calendar pages side by side and turns them as the scroll offset moves. A turn first
 * lets turnPages() change the pages' roles, then puts the frames and offset back around the new
 * current page, reloads two pages and announces the change. layoutSubviews() drives both the
 * resize handling and the scroll check, while the animated calls only start a scroll.
 */
#include "attendance/calendar/QZHorizontalCalendarView.h"

#include "attendance/calendar/CalendarPagerGeometry.h"
#include "platform/graphics/Screen.h"

namespace vq {

std::shared_ptr<QZHorizontalCalendarView> QZHorizontalCalendarView::make(const platform::Rect& frame)
{
    auto pager = std::make_shared<QZHorizontalCalendarView>();
    setUpPaging(*pager, frame);
    return pager;
}

double QZHorizontalCalendarView::pageHeight()
{
    // Comes from the screen and not from the pager's own height: a screen 375 wide gives 360.
    return platform::Screen::main().bounds().size.width - 45 + 30;
}

void QZHorizontalCalendarView::repositionViews()
{
    if (!m_pages.isBuilt())
        return;
    const double width = bounds().size.width;
    const double height = pageHeight();
    const bool guard = m_checking;
    // Held true while inset, size and offset change, then put back to its earlier value, so a call
    // made with the flag already set does not clear it.
    m_checking = true;
    setContentInset({});
    const bool shifted = calendarpager::startsShifted(m_pageMode);
    // With a width of 320, shifted pages sit at -320, 0 and 320 with offset 0, leaving the
    // previous page out of reach; otherwise they sit at 0, 320 and 640 with offset 320.
    const double origin = shifted ? -width : 0;
    m_pages.previous()->setFrame({origin, 0, width, height});
    m_pages.current()->setFrame({origin + width, 0, width, height});
    m_pages.next()->setFrame({origin + 2 * width, 0, width, height});
    setContentSize({calendarpager::shownPages(m_pageMode) * width, bounds().size.height});
    setContentOffset({shifted ? 0 : width, 0});
    m_checking = guard;
}

void QZHorizontalCalendarView::placeTurnedPages(double offsetShift)
{
    const double width = bounds().size.width;
    const double height = pageHeight();
    m_pages.previous()->setFrame({0, 0, width, height});
    m_pages.current()->setFrame({width, 0, width, height});
    m_pages.next()->setFrame({2 * width, 0, width, height});
    // The offset moves with the pages, so the picture does not jump: at width 320, a forward turn
    // at offset 640 ends at 320, where the page just reached now lies.
    setContentOffset({contentOffset().x + offsetShift * width, 0});
    setContentSize({3 * width, bounds().size.height});
}

void QZHorizontalCalendarView::loadNextPage()
{
    // When the turn is refused, frames, offset and delegate are left alone.
    if (!turnPages(true))
        return;
    placeTurnedPages(-1);
    CalendarPageTrio::reload(m_pages.previous());
    CalendarPageTrio::reload(m_pages.current());
    CalendarPageTrio::announceTurn(m_manager, true, 0);
}

void QZHorizontalCalendarView::loadPreviousPage()
{
    if (!turnPages(false))
        return;
    placeTurnedPages(1);
    CalendarPageTrio::announceTurn(m_manager, false, 0);
    CalendarPageTrio::reload(m_pages.next());
    CalendarPageTrio::reload(m_pages.current());
}

void QZHorizontalCalendarView::loadPreviousPageWithAnimation()
{
    if (calendarpager::canTurnBack(m_pageMode))
        setContentOffset({contentOffset().x - bounds().size.width, 0}, true);
}

void QZHorizontalCalendarView::loadNextPageWithAnimation()
{
    if (calendarpager::canTurnForward(m_pageMode))
        setContentOffset({contentOffset().x + bounds().size.width, 0}, true);
}

void QZHorizontalCalendarView::layoutSubviews()
{
    platform::ui::ScrollView::layoutSubviews();
    // Runs before the scroll check, so that the check sees pages and offset that fit the new
    // width.
    resizeCheck();
    scrollCheck();
}

void QZHorizontalCalendarView::resizeCheck()
{
    const auto size = bounds().size;
    // A new width changes the page positions, so everything is laid out again and the offset
    // returns to the current page. A new height alone keeps the offset and each page's x.
    if (size.width != m_lastSize.width) {
        m_lastSize = size;
        repositionViews();
    } else if (size.height != m_lastSize.height) {
        m_lastSize = size;
        for (const auto& view : {m_pages.previous(), m_pages.current(), m_pages.next()})
            if (view)
                view->setFrame({view->frame().origin.x, 0, size.width, pageHeight()});
        setContentSize({contentSize().width, size.height});
    }
}

}

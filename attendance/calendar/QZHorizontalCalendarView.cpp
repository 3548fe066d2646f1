#include "attendance/calendar/QZHorizontalCalendarView.h"

#include "attendance/calendar/CalendarPagerGeometry.h"
#include "attendance/calendar/QZCalendarManager.h"
#include "platform/foundation/Screen.h"

namespace vq {

std::shared_ptr<QZHorizontalCalendarView> QZHorizontalCalendarView::make(const platform::Rect& frame)
{
    auto pager = std::make_shared<QZHorizontalCalendarView>();
    pager->setFrame(frame);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setPagingEnabled(true);
    pager->setClipsToBounds(true);
    return pager;
}

double QZHorizontalCalendarView::pageHeight()
{
    return platform::Screen::main().bounds().size.width - 45 + 30;
}

void QZHorizontalCalendarView::setManager(std::weak_ptr<QZCalendarManager> manager)
{
    m_manager = std::move(manager);
    auto held = m_manager.lock();
    if (held && m_pages.isBuilt())
        m_pages.setManager(held);
}

void QZHorizontalCalendarView::setDate(platform::Date date)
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

void QZHorizontalCalendarView::updatePageMode()
{
    auto held = manager();
    if (held && m_pages.isBuilt())
        m_pageMode = m_pages.updatePageMode(*held);
}

void QZHorizontalCalendarView::repositionViews()
{
    if (!m_pages.isBuilt())
        return;
    const double width = bounds().size.width;
    const double height = pageHeight();
    const bool guard = m_checking;
    m_checking = true;
    setContentInset({});
    const bool shifted = calendarpager::startsShifted(m_pageMode);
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
    setContentOffset({contentOffset().x + offsetShift * width, 0});
    setContentSize({3 * width, bounds().size.height});
}

void QZHorizontalCalendarView::loadNextPage()
{
    auto held = manager();
    if (!held || !m_pages.isBuilt())
        return;
    m_date = CalendarPageTrio::dateOf(m_pages.next());
    m_pages.turnForward(*held);
    m_pages.sendMenuDates(*held);
    placeTurnedPages(-1);
    CalendarPageTrio::reload(m_pages.previous());
    CalendarPageTrio::reload(m_pages.current());
    CalendarPageTrio::announceTurn(m_manager, true, 0);
}

void QZHorizontalCalendarView::loadPreviousPage()
{
    auto held = manager();
    if (!held || !m_pages.isBuilt())
        return;
    m_date = CalendarPageTrio::dateOf(m_pages.previous());
    m_pages.turnBack(*held);
    m_pages.sendMenuDates(*held);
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
    resizeCheck();
    scrollCheck();
}

void QZHorizontalCalendarView::contentOffsetDidChange()
{
    scrollCheck();
}

void QZHorizontalCalendarView::resizeCheck()
{
    const auto size = bounds().size;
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

void QZHorizontalCalendarView::scrollCheck()
{
    if (m_checking || contentSize().width <= 0)
        return;
    m_checking = true;
    const int turn = calendarpager::turnAt(contentOffset().x, bounds().size.width, m_pageMode);
    if (turn < 0)
        loadPreviousPage();
    else if (turn > 0)
        loadNextPage();
    m_checking = false;
    if (auto held = manager())
        held->scrollManager().updateMenuContentOffset(contentOffset().x / contentSize().width, m_pageMode);
}

}

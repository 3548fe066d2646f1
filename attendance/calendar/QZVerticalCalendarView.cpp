#include "attendance/calendar/QZVerticalCalendarView.h"

#include "attendance/calendar/QZCalendarManager.h"
#include "platform/foundation/Dispatch.h"

namespace vq {

namespace {

std::shared_ptr<QZCalendarPage> verticalPageOf(const std::shared_ptr<platform::ui::View>& view)
{
    return std::dynamic_pointer_cast<QZCalendarPage>(view);
}

platform::Date verticalDateOf(const std::shared_ptr<platform::ui::View>& view)
{
    auto page = verticalPageOf(view);
    return page ? page->date() : platform::Date{};
}

}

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
    if (!held || !m_center)
        return;
    for (const auto& view : {m_top, m_center, m_bottom})
        if (auto page = verticalPageOf(view))
            page->setManager(held);
}

void QZVerticalCalendarView::setDate(platform::Date date)
{
    auto held = manager();
    if (!held)
        return;
    m_date = date;
    if (!m_center) {
        m_top = held->delegateManager().buildPageView();
        m_center = held->delegateManager().buildPageView();
        m_bottom = held->delegateManager().buildPageView();
        for (const auto& view : {m_top, m_center, m_bottom}) {
            addSubview(view);
            if (auto page = verticalPageOf(view))
                page->setManager(held);
        }
    }
    if (auto page = verticalPageOf(m_top))
        page->setDate(held->delegateManager().dateForPreviousPageWithCurrentDate(date));
    if (auto page = verticalPageOf(m_center))
        page->setDate(date);
    if (auto page = verticalPageOf(m_bottom))
        page->setDate(held->delegateManager().dateForNextPageWithCurrentDate(date));
    sendMenuDates();
    updatePageMode();
    repositionViews();
}

void QZVerticalCalendarView::sendMenuDates()
{
    if (auto held = manager())
        held->scrollManager().setMenuPreviousDate(verticalDateOf(m_top), verticalDateOf(m_center), verticalDateOf(m_bottom));
}

void QZVerticalCalendarView::updatePageMode()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const bool previous = held->delegateManager().canDisplayPageWithDate(verticalDateOf(m_top));
    const bool next = held->delegateManager().canDisplayPageWithDate(verticalDateOf(m_bottom));
    m_pageMode = previous && next ? kPageModeFull
        : (!previous && !next ? kPageModeCenter : (previous ? kPageModeCenterLeft : kPageModeCenterRight));
    const bool hide = held->settings().pageViewHideWhenPossible;
    m_top->setHidden(hide && !previous);
    m_bottom->setHidden(hide && !next);
}

void QZVerticalCalendarView::repositionViews()
{
    if (!m_center)
        return;
    const auto size = bounds().size;
    const bool guard = m_checking;
    m_checking = true;
    setContentInset({});
    const bool shifted = m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterRight;
    const double origin = shifted ? -size.height : 0;
    m_top->setFrame({0, origin, size.width, size.height});
    m_center->setFrame({0, origin + size.height, size.width, size.height});
    m_bottom->setFrame({0, origin + 2 * size.height, size.width, size.height});
    const int pages = m_pageMode == kPageModeFull ? 3 : (m_pageMode == kPageModeCenter ? 1 : 2);
    setContentSize({size.width, pages * size.height});
    setContentOffset({0, shifted ? 0 : size.height});
    m_checking = guard;
}

void QZVerticalCalendarView::loadNextPage()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const auto nextDate = held->delegateManager().dateForNextPageWithCurrentDate(verticalDateOf(m_bottom));
    m_date = verticalDateOf(m_bottom);
    std::swap(m_top, m_center);
    std::swap(m_center, m_bottom);
    if (auto page = verticalPageOf(m_bottom))
        page->setDate(nextDate);
    sendMenuDates();
    updatePageMode();
    repositionViews();
    if (auto page = verticalPageOf(m_top))
        page->reload();
    if (auto page = verticalPageOf(m_center))
        page->reload();
    scheduleNotice(true);
}

void QZVerticalCalendarView::loadPreviousPage()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const auto previousDate = held->delegateManager().dateForPreviousPageWithCurrentDate(verticalDateOf(m_top));
    m_date = verticalDateOf(m_top);
    std::swap(m_bottom, m_center);
    std::swap(m_center, m_top);
    if (auto page = verticalPageOf(m_top))
        page->setDate(previousDate);
    sendMenuDates();
    updatePageMode();
    repositionViews();
    scheduleNotice(false);
    if (auto page = verticalPageOf(m_bottom))
        page->reload();
    if (auto page = verticalPageOf(m_center))
        page->reload();
}

void QZVerticalCalendarView::loadPreviousPageWithAnimation()
{
    if (m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterRight)
        return;
    setContentOffset({0, contentOffset().y - bounds().size.height}, true);
}

void QZVerticalCalendarView::loadNextPageWithAnimation()
{
    if (m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterLeft)
        return;
    setContentOffset({0, contentOffset().y + bounds().size.height}, true);
}

void QZVerticalCalendarView::scheduleNotice(bool next)
{
    std::weak_ptr<QZCalendarManager> weakManager = m_manager;
    platform::dispatch::after(next ? kNextNoticeDelay : kPreviousNoticeDelay, [weakManager, next] {
        auto held = weakManager.lock();
        auto delegate = held ? held->delegate() : nullptr;
        if (!delegate)
            return;
        if (next)
            delegate->calendarDidLoadNextPage(*held);
        else
            delegate->calendarDidLoadPreviousPage(*held);
    });
}

void QZVerticalCalendarView::layoutSubviews()
{
    const auto size = bounds().size;
    if (size.height != m_lastSize.height) {
        m_lastSize = size;
        repositionViews();
    } else if (size.width != m_lastSize.width) {
        m_lastSize = size;
        for (const auto& view : {m_top, m_center, m_bottom})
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
    const double contentHeight = contentSize().height;
    if (m_checking || contentHeight <= 0)
        return;
    m_checking = true;
    const double height = bounds().size.height;
    const double offset = contentOffset().y;
    if (m_pageMode == kPageModeFull) {
        if (offset < height / 2)
            loadPreviousPage();
        else if (offset > 1.5 * height)
            loadNextPage();
    } else if (m_pageMode == kPageModeCenterLeft && offset < height / 2) {
        loadPreviousPage();
    } else if (m_pageMode == kPageModeCenterRight && offset > height / 2) {
        loadNextPage();
    }
    m_checking = false;
    if (auto held = manager())
        held->scrollManager().updateMenuContentOffset(contentOffset().y / contentSize().height, m_pageMode);
}

}

#include "attendance/calendar/QZHorizontalCalendarView.h"

#include "attendance/calendar/QZCalendarManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Screen.h"

namespace vq {

namespace {

std::shared_ptr<QZCalendarPage> pageOf(const std::shared_ptr<platform::ui::View>& view)
{
    return std::dynamic_pointer_cast<QZCalendarPage>(view);
}

platform::Date dateOf(const std::shared_ptr<platform::ui::View>& view)
{
    auto page = pageOf(view);
    return page ? page->date() : platform::Date{};
}

void give(const std::shared_ptr<platform::ui::View>& view, platform::Date date)
{
    if (auto page = pageOf(view))
        page->setDate(date);
}

void reloadPage(const std::shared_ptr<platform::ui::View>& view)
{
    if (auto page = pageOf(view))
        page->reload();
}

}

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
    if (!held || !m_center)
        return;
    for (const auto& view : {m_left, m_center, m_right})
        if (auto page = pageOf(view))
            page->setManager(held);
}

void QZHorizontalCalendarView::setDate(platform::Date date)
{
    auto held = manager();
    if (!held)
        return;
    m_date = date;
    if (!m_center) {
        m_left = held->delegateManager().buildPageView();
        m_center = held->delegateManager().buildPageView();
        m_right = held->delegateManager().buildPageView();
        for (const auto& view : {m_left, m_center, m_right}) {
            addSubview(view);
            if (auto page = pageOf(view))
                page->setManager(held);
        }
    }
    give(m_left, held->delegateManager().dateForPreviousPageWithCurrentDate(date));
    give(m_center, date);
    give(m_right, held->delegateManager().dateForNextPageWithCurrentDate(date));
    sendMenuDates();
    updatePageMode();
    repositionViews();
}

void QZHorizontalCalendarView::sendMenuDates()
{
    if (auto held = manager())
        held->scrollManager().setMenuPreviousDate(dateOf(m_left), dateOf(m_center), dateOf(m_right));
}

void QZHorizontalCalendarView::updatePageMode()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const bool previous = held->delegateManager().canDisplayPageWithDate(dateOf(m_left));
    const bool next = held->delegateManager().canDisplayPageWithDate(dateOf(m_right));
    m_pageMode = previous && next ? kPageModeFull
        : (!previous && !next ? kPageModeCenter : (previous ? kPageModeCenterLeft : kPageModeCenterRight));
    const bool hide = held->settings().pageViewHideWhenPossible;
    m_left->setHidden(hide && !previous);
    m_right->setHidden(hide && !next);
}

void QZHorizontalCalendarView::repositionViews()
{
    if (!m_center)
        return;
    const double width = bounds().size.width;
    const double height = pageHeight();
    const bool guard = m_checking;
    m_checking = true;
    setContentInset({});
    // Full and centre-with-previous: pages at 0, 1 and 2 widths; the others shift one width left.
    const bool shifted = m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterRight;
    const double origin = shifted ? -width : 0;
    m_left->setFrame({origin, 0, width, height});
    m_center->setFrame({origin + width, 0, width, height});
    m_right->setFrame({origin + 2 * width, 0, width, height});
    const int pages = m_pageMode == kPageModeFull ? 3 : (m_pageMode == kPageModeCenter ? 1 : 2);
    setContentSize({pages * width, bounds().size.height});
    setContentOffset({shifted ? 0 : width, 0});
    m_checking = guard;
}

void QZHorizontalCalendarView::loadNextPage()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const auto nextDate = held->delegateManager().dateForNextPageWithCurrentDate(dateOf(m_right));
    m_date = dateOf(m_right);
    std::swap(m_left, m_center);   // left <- centre
    std::swap(m_center, m_right);  // centre <- right, right <- old left
    give(m_right, nextDate);
    sendMenuDates();
    const double width = bounds().size.width;
    const double height = pageHeight();
    m_left->setFrame({0, 0, width, height});
    m_center->setFrame({width, 0, width, height});
    m_right->setFrame({2 * width, 0, width, height});
    setContentOffset({contentOffset().x - width, 0});
    setContentSize({3 * width, bounds().size.height});
    reloadPage(m_left);
    reloadPage(m_center);
    scheduleNotice(true);
}

void QZHorizontalCalendarView::loadPreviousPage()
{
    auto held = manager();
    if (!held || !m_center)
        return;
    const auto previousDate = held->delegateManager().dateForPreviousPageWithCurrentDate(dateOf(m_left));
    m_date = dateOf(m_left);
    std::swap(m_right, m_center);  // right <- centre
    std::swap(m_center, m_left);   // centre <- left, left <- old right
    give(m_left, previousDate);
    sendMenuDates();
    const double width = bounds().size.width;
    const double height = pageHeight();
    m_left->setFrame({0, 0, width, height});
    m_center->setFrame({width, 0, width, height});
    m_right->setFrame({2 * width, 0, width, height});
    setContentOffset({contentOffset().x + width, 0});
    setContentSize({3 * width, bounds().size.height});
    scheduleNotice(false);
    reloadPage(m_right);
    reloadPage(m_center);
}

void QZHorizontalCalendarView::loadPreviousPageWithAnimation()
{
    if (m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterRight)
        return;
    setContentOffset({contentOffset().x - bounds().size.width, 0}, true);
}

void QZHorizontalCalendarView::loadNextPageWithAnimation()
{
    if (m_pageMode == kPageModeCenter || m_pageMode == kPageModeCenterLeft)
        return;
    setContentOffset({contentOffset().x + bounds().size.width, 0}, true);
}

void QZHorizontalCalendarView::scheduleNotice(bool next)
{
    std::weak_ptr<QZCalendarManager> weakManager = m_manager;
    platform::dispatch::after(0, [weakManager, next] {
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
        for (const auto& view : {m_left, m_center, m_right})
            if (view)
                view->setFrame({view->frame().origin.x, 0, size.width, pageHeight()});
        setContentSize({contentSize().width, size.height});
    }
}

void QZHorizontalCalendarView::scrollCheck()
{
    const double contentWidth = contentSize().width;
    if (m_checking || contentWidth <= 0)
        return;
    m_checking = true;
    const double width = bounds().size.width;
    const double offset = contentOffset().x;
    if (m_pageMode == kPageModeFull) {
        if (offset < width / 2)
            loadPreviousPage();
        else if (offset > 1.5 * width)
            loadNextPage();
    } else if (m_pageMode == kPageModeCenterLeft && offset < width / 2) {
        loadPreviousPage();
    } else if (m_pageMode == kPageModeCenterRight && offset > width / 2) {
        loadNextPage();
    }
    m_checking = false;
    if (auto held = manager())
        held->scrollManager().updateMenuContentOffset(contentOffset().x / contentSize().width, m_pageMode);
}

}

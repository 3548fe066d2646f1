/*
 * Holds three page views and rotates them on a turn, so only the page that comes round gets a new
 * date. The dates live in the pages themselves: the menu, the page mode and the turns read them
 * back through dateOf. The pager calls buildUnder once, then showAround, and only then the calls
 * that depend on those dates.
 */
#include "attendance/calendar/CalendarPageTrio.h"

#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarProtocols.h"
#include "platform/foundation/Dispatch.h"

namespace vq {

namespace {

std::shared_ptr<QZCalendarPage> calendarPageOf(const CalendarPageTrio::Page& view)
{
    // A null view, or one that is not a QZCalendarPage, casts to null, so showDate, dateOf and
    // reload accept pages not built yet.
    return std::dynamic_pointer_cast<QZCalendarPage>(view);
}

void showDate(const CalendarPageTrio::Page& view, platform::Date date)
{
    if (auto page = calendarPageOf(view))
        page->setDate(date);
}

}

void CalendarPageTrio::buildUnder(platform::ui::View& pager, const std::shared_ptr<QZCalendarManager>& manager)
{
    // Each call makes three new views and adds them without removing earlier ones, so callers
    // check isBuilt() first. The pages get their manager here but no date until showAround.
    m_previous = manager->delegateManager().buildPageView();
    m_current = manager->delegateManager().buildPageView();
    m_next = manager->delegateManager().buildPageView();
    for (const auto& view : {m_previous, m_current, m_next}) {
        pager.addSubview(view);
        if (auto page = calendarPageOf(view))
            page->setManager(manager);
    }
}

void CalendarPageTrio::setManager(const std::shared_ptr<QZCalendarManager>& manager)
{
    for (const auto& view : {m_previous, m_current, m_next})
        if (auto page = calendarPageOf(view))
            page->setManager(manager);
}

void CalendarPageTrio::showAround(const QZCalendarManager& manager, platform::Date date)
{
    showDate(m_previous, manager.delegateManager().dateForPreviousPageWithCurrentDate(date));
    showDate(m_current, date);
    showDate(m_next, manager.delegateManager().dateForNextPageWithCurrentDate(date));
}

void CalendarPageTrio::sendMenuDates(QZCalendarManager& manager) const
{
    manager.scrollManager().setMenuPreviousDate(dateOf(m_previous), dateOf(m_current), dateOf(m_next));
}

int CalendarPageTrio::updatePageMode(const QZCalendarManager& manager)
{
    const bool previous = manager.delegateManager().canDisplayPageWithDate(dateOf(m_previous));
    const bool next = manager.delegateManager().canDisplayPageWithDate(dateOf(m_next));
    // With only the previous page allowed the mode is kPageModeCenterLeft, with only the next
    // kPageModeCenterRight.
    const int mode = previous && next ? kPageModeFull
        : (!previous && !next ? kPageModeCenter : (previous ? kPageModeCenterLeft : kPageModeCenterRight));
    const bool hide = manager.settings().pageViewHideWhenPossible;
    // Set on every call, so a neighbour hidden earlier shows again once its date is allowed.
    m_previous->setHidden(hide && !previous);
    m_next->setHidden(hide && !next);
    return mode;
}

void CalendarPageTrio::turnForward(const QZCalendarManager& manager)
{
    // Taken from m_next before the swaps, while that handle still names the furthest page. With
    // pages on March, April and May this gives June; the swaps leave April, May and the old March
    // page, which then gets June.
    const auto nextDate = manager.delegateManager().dateForNextPageWithCurrentDate(dateOf(m_next));
    std::swap(m_previous, m_current);  // previous <- current
    std::swap(m_current, m_next);      // current <- next, next <- old previous
    showDate(m_next, nextDate);
}

void CalendarPageTrio::turnBack(const QZCalendarManager& manager)
{
    // Also read before the swaps: March, April, May becomes February, March, April, with the old
    // May page redated.
    const auto previousDate = manager.delegateManager().dateForPreviousPageWithCurrentDate(dateOf(m_previous));
    std::swap(m_next, m_current);      // next <- current
    std::swap(m_current, m_previous);  // current <- previous, previous <- old next
    showDate(m_previous, previousDate);
}

platform::Date CalendarPageTrio::dateOf(const Page& view)
{
    auto page = calendarPageOf(view);
    return page ? page->date() : platform::Date{};
}

void CalendarPageTrio::reload(const Page& view)
{
    if (auto page = calendarPageOf(view))
        page->reload();
}

void CalendarPageTrio::announceTurn(std::weak_ptr<QZCalendarManager> manager, bool forward, double delay)
{
    platform::dispatch::after(delay, [manager = std::move(manager), forward] {
        // The delegate is looked up when the delay ends, so one replaced meanwhile is not called,
        // and a manager that is gone ends the announcement silently.
        auto held = manager.lock();
        auto delegate = held ? held->delegate() : nullptr;
        if (!delegate)
            return;
        if (forward)
            delegate->calendarDidLoadNextPage(*held);
        else
            delegate->calendarDidLoadPreviousPage(*held);
    });
}

}

/*
 * Answers the calendar's questions by asking the screen's delegate first and falling back to a
 * built-in default. The manager is held weakly and the delegate is reached through it, so either
 * may be gone when a call arrives. Locking both into locals keeps them alive until the delegate
 * has returned. No answer is cached, so a delegate set or replaced later is asked from the next
 * call on; the one state shared between managers is the menu title formatter.
 */
#include "attendance/calendar/QZCalendarDelegateManager.h"

#include "attendance/calendar/QZCalendarDayView.h"
#include "attendance/calendar/QZCalendarManager.h"
#include "attendance/calendar/QZCalendarPageView.h"
#include "attendance/calendar/QZCalendarWeekDayView.h"
#include "attendance/calendar/QZCalendarWeekView.h"
#include "platform/ui/Label.h"

namespace vq {

namespace {

// One formatter for every menu title of the process, made from the first manager's calendar.
platform::DateFormatter& menuTitleFormatter(const QZDateHelper& helper)
{
    static const auto shared = helper.createDateFormatter();
    return *shared;
}

}

// A null view from the delegate counts as no answer and yields a centred label. The item comes
// back empty and without a parent: the menu adds it and then fills it through prepareMenuItemView.
std::shared_ptr<platform::ui::View> QZCalendarDelegateManager::buildMenuItemView() const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto item = delegate->calendarBuildMenuItemView(*manager))
            return item;
    auto label = platform::ui::Label::make();
    label->setTextAlignment(platform::TextAlignment::Center);
    return label;
}

void QZCalendarDelegateManager::prepareMenuItemView(platform::ui::View& item, std::optional<platform::Date> date) const
{
    auto manager = m_manager.lock();
    if (!manager)
        return;
    // True ends the work here. If the delegate changes a label and then answers false, the default
    // below still overwrites its text.
    if (auto delegate = manager->delegate(); delegate && delegate->calendarPrepareMenuItemView(*manager, item, date))
        return;
    // A delegate's own item need not be a label; one of another type is left as it is.
    auto* label = dynamic_cast<platform::ui::Label*>(&item);
    if (!label)
        return;
    // The menu reuses its items, so the title of an earlier date has to be cleared.
    if (!date) {
        label->setText("");
        return;
    }
    auto& formatter = menuTitleFormatter(manager->dateHelper());
    formatter.setDateFormat("yyyy年M月");
    const auto text = formatter.string(*date);
    formatter.setTimeZone(manager->dateHelper().calendar().timeZone());
    formatter.setLocale(manager->dateHelper().calendar().locale());
    label->setText(text);
}

bool QZCalendarDelegateManager::canDisplayPageWithDate(platform::Date date) const
{
    auto manager = m_manager.lock();
    // The inner test asks whether there is an answer, not what it says: false is returned as
    // false, and only a missing answer reaches the default of true.
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto answer = delegate->calendarCanDisplayPageWithDate(*manager, date))
            return *answer;
    return true;
}

platform::Date QZCalendarDelegateManager::dateForPreviousPageWithCurrentDate(platform::Date date) const
{
    auto manager = m_manager.lock();
    // Without a manager there is no calendar to count with, so the date comes back unchanged.
    if (!manager)
        return date;
    if (auto delegate = manager->delegate())
        if (auto answer = delegate->calendarDateForPreviousPageWithCurrentDate(*manager, date))
            return *answer;
    // From 15 May, week display steps to 8 May and month display to 15 April.
    return manager->settings().weekModeEnabled ? manager->dateHelper().addToDateWeeks(date, -1)
                                               : manager->dateHelper().addToDateMonths(date, -1);
}

platform::Date QZCalendarDelegateManager::dateForNextPageWithCurrentDate(platform::Date date) const
{
    auto manager = m_manager.lock();
    if (!manager)
        return date;
    if (auto delegate = manager->delegate())
        if (auto answer = delegate->calendarDateForNextPageWithCurrentDate(*manager, date))
            return *answer;
    // From 15 May, week display steps to 22 May and month display to 15 June.
    return manager->settings().weekModeEnabled ? manager->dateHelper().addToDateWeeks(date, 1)
                                               : manager->dateHelper().addToDateMonths(date, 1);
}

std::shared_ptr<platform::ui::View> QZCalendarDelegateManager::buildPageView() const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto page = delegate->calendarBuildPageView(*manager))
            return page;
    return QZCalendarPageView::make();
}

// A delegate's header must adopt QZCalendarWeekDay to be given the manager and its first reload by
// the page.
std::shared_ptr<platform::ui::View> QZCalendarDelegateManager::buildWeekDayView() const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto header = delegate->calendarBuildWeekDayView(*manager))
            return header;
    return QZCalendarWeekDayView::make();
}

// A delegate's row must adopt QZCalendarWeek, or the page places it without handing it a manager
// or a start date.
std::shared_ptr<platform::ui::View> QZCalendarDelegateManager::buildWeekView() const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto week = delegate->calendarBuildWeekView(*manager))
            return week;
    return QZCalendarWeekView::make();
}

std::shared_ptr<platform::ui::View> QZCalendarDelegateManager::buildDayView() const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        if (auto day = delegate->calendarBuildDayView(*manager))
            return day;
    return QZCalendarDayView::make();
}

void QZCalendarDelegateManager::prepareDayView(QZCalendarDayView& day) const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        delegate->calendarPrepareDayView(*manager, day);
}

void QZCalendarDelegateManager::didTouchDayView(QZCalendarDayView& day) const
{
    auto manager = m_manager.lock();
    if (auto delegate = manager ? manager->delegate() : nullptr)
        delegate->calendarDidTouchDayView(*manager, day);
}

}

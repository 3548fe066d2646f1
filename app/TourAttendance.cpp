/*
 * Walks the attendance screens by calling the calendar controller's own handlers, with a shot
 * after each change. The calendar is made from the screen registry and pushed on the mine tab's
 * stack; its month must have arrived before the day views are searched for the one-day leave. A
 * missing screen or month ends the chapter with false, while a month with no suitable day just
 * leaves that step out.
 */
#include "app/TourAttendance.h"

#include "app/Tour.h"
#include "app/TourChapters.h"
#include "attendance/calendar/ChinaTime.h"
#include "attendance/calendar/QZCalendarPageView.h"
#include "attendance/records/AskLeaveViewController.h"
#include "attendance/records/CaleadarViewController.h"
#include "attendance/records/Keys.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/Window.h"
#include "shell/AppDelegate.h"
#include "shell/ScreenKeys.h"
#include "shell/TabBarViewController.h"

#include <cstdio>

namespace vq {

namespace {

// A school day after today in the shown month without a record, for the one-day leave.
std::shared_ptr<QZCalendarDayView> freeDay(const CaleadarViewController& calendar)
{
    auto page = std::dynamic_pointer_cast<QZCalendarPageView>(calendar.calendarContentView()->centerView());
    if (!page)
        return nullptr;
    const auto now = platform::Date::now();
    // Takes the first match in calendar order, passing over hidden week rows and days that belong
    // to a neighbouring month. Today itself does not count, so on the last day of the month the
    // search ends with null.
    for (const auto& row : page->weekViews())
        if (auto week = std::dynamic_pointer_cast<QZCalendarWeekView>(row); week && !row->isHidden())
            for (const auto& day : week->dayViews())
                if (!day->isFromAnotherMonth() && chinatime::compareDays(day->date(), now) > 0
                    && day->status == kAttPlanSchoolDay && day->event == "999")
                    return day;
    return nullptr;
}

bool attendanceStops(const char* why)
{
    std::fprintf(stderr, "attendance chapter: %s\n", why);
    return false;
}

}

bool walkAttendance(const std::shared_ptr<AppDelegate>& delegate, Tour& tour)
{
    selectTab(delegate, kTourMineTab);
    auto navigation = selectedNavigation(delegate);
    auto calendar = platform::ui::ScreenRegistry::shared().instantiateInitial<CaleadarViewController>(kScreenAttendance);
    if (!navigation || !calendar)
        return attendanceStops("the mine tab or the attendance calendar is missing");
    navigation->pushViewController(calendar, false);
    // The push starts the loading, and one answer is not enough: the shot waits until the calendar
    // has counted two.
    if (!Tour::waitFor([&] { return calendar->monthAnswers() >= 2; }))
        return attendanceStops("the month never came");
    Tour::settle();
    tour.shoot(delegate->window(), "考勤：本月");

    calendar->popAttendancelistView();
    Tour::settle();
    tour.shoot(delegate->window(), "考勤：当天记录");
    calendar->popAttendancelistView();
    // Half a second for the second call to take effect before freeDay looks, since it ignores week
    // rows that are still hidden.
    Tour::waitFor([] { return false; }, 0.5);
    Tour::settle();

    if (auto day = freeDay(*calendar)) {
        calendar->calendarDidTouchDayView(*calendar->calendarManager(), *day);
        Tour::settle();
        tour.shoot(delegate->window(), "考勤：单日请假");
        // The leave popup is closed again before the multi-day screen is opened from the same
        // calendar.
        calendar->askPopView()->cancelBtnClike();
        Tour::settle();
    }

    calendar->attendanceClike();
    Tour::settle();
    // The handler returns nothing to test, so the top of the stack tells whether the leave screen
    // was pushed.
    auto leave = std::dynamic_pointer_cast<AskLeaveViewController>(navigation->topViewController());
    if (!leave)
        return attendanceStops("the leave screen did not open");
    Tour::waitFor([] { return false; }, 1.0);
    Tour::settle();
    tour.shoot(delegate->window(), "考勤：请假");
    return true;
}

}

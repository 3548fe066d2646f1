// Date texts in replies: any bytes as a server time (epoch milliseconds as text) shown as a post's,
// a comment's, homework's or a mailbox letter's date, and as a day text ("yyyy-MM-dd", "yyyy年M月d
// 日", a month key) read by the contact book and the attendance calendar, whose days are then
// stepped, compared and laid out in weeks as its screens do. "Now" is fixed, so a run repeats.
#include "attendance/calendar/ChinaTime.h"
#include "attendance/calendar/QZDateHelper.h"
#include "platform/foundation/Date.h"
#include "kit/DateExtension.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The calendar's screens step and lay out a day the parent reached from a reply.
void walkCalendar(platform::Date day)
{
    static const vq::QZDateHelper helper;
    if (!std::isfinite(day.secondsSince1970) || std::fabs(day.secondsSince1970) > 1e13)
        return;
    const auto first = helper.firstDayOfMonth(day);
    const auto last = helper.lastDayOfMonth(day);
    const int weeks = helper.numberOfWeeks(day);
    if (weeks < 4 || weeks > 6)
        std::abort();
    helper.firstWeekDayOfMonth(day);
    helper.firstWeekDayOfWeek(day);
    helper.addToDateMonths(day, 1);
    helper.addToDateWeeks(day, -1);
    helper.addToDateDays(day, 1);
    helper.dateIsEqualOrAfterAndEqualOrBefore(day, first, last);
    helper.dateIsTheSameWeekThan(day, first);
    vq::chinatime::dayKey().string(vq::chinatime::startOfDay(day));
    vq::chinatime::displayDay().string(vq::chinatime::addingDays(day, 1));
    vq::chinatime::monthKey().string(vq::chinatime::addingMonths(day, -1));
    vq::chinatime::shortDay().string(day);
    if (vq::chinatime::daysInMonth(day) < 28 || vq::chinatime::daysInMonth(day) > 31)
        std::abort();
    vq::chinatime::monthsBetween(first, day);
    if (vq::chinatime::compareDays(first, last) > 0)
        std::abort();
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::Date now{1765612800.5};

    if (const auto date = platform::Date::fromMillisecondsText(text))
        walkCalendar(*date);
    vq::getUTCFormateDate(text, now);
    vq::getUTCFormateDateJustTime(text, now);
    vq::getYMDFromTimestamp(text, true, now);
    vq::getYMDFromTimestamp(text, false, now);
    vq::getFormatTime(text, now);
    vq::getContactFormatTime(text, now);
    vq::formatterDate1(text);
    vq::formatterDate2(text);
    if (const auto date = vq::formatterDateString(text))
        walkCalendar(*date);

    // A day key that reads has a display form that reads back.
    if (const auto display = vq::chinatime::displayFromDayKey(text))
        if (!vq::chinatime::dayKeyFromDisplay(*display))
            std::abort();
    vq::chinatime::dayKeyFromDisplay(text);
    for (const auto* formatter : {&vq::chinatime::dayKey(), &vq::chinatime::monthKey(), &vq::chinatime::displayDay()})
        if (const auto date = formatter->date(text))
            walkCalendar(*date);
    return 0;
}

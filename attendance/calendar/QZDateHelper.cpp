/*
 * Answers the calendar's questions about days, weeks and months, working through one stored
 * platform calendar. Its time zone and first weekday decide where days and weeks begin, so callers
 * should not mix in dates split by another calendar. The month grid rests on firstDayOfMonth() and
 * firstWeekDayOfWeek(), and the range checks on the same-day test.
 */
#include "attendance/calendar/QZDateHelper.h"

#include "attendance/calendar/ChinaTime.h"

namespace vq {

namespace {

constexpr int kHelperDaysPerWeek = 7;

}

QZDateHelper::QZDateHelper() : m_calendar(chinatime::calendar()) {}

std::unique_ptr<platform::DateFormatter> QZDateHelper::createDateFormatter() const
{
    // The formatter takes the calendar's zone and locale, so its texts agree with the dates
    // computed here.
    auto formatter = std::make_unique<platform::DateFormatter>("", calendar().timeZone());
    formatter->setLocale(calendar().locale());
    return formatter;
}

platform::Date QZDateHelper::addToDateMonths(platform::Date date, int months) const
{
    return calendar().adding(date, platform::CalendarUnit::month, months);
}

platform::Date QZDateHelper::addToDateWeeks(platform::Date date, int weeks) const
{
    return calendar().adding(date, platform::CalendarUnit::day, kHelperDaysPerWeek * weeks);
}

platform::Date QZDateHelper::addToDateDays(platform::Date date, int days) const
{
    return calendar().adding(date, platform::CalendarUnit::day, days);
}

int QZDateHelper::numberOfWeeks(platform::Date date) const
{
    const auto first = firstDayOfMonth(date);
    // Days of the first row that belong to the month before. Adding 7 keeps the remainder from
    // going negative: a Sunday (1) with weeks from Monday (2) gives (1 - 2 + 7) % 7 = 6.
    const int lead = (calendar().components(first).weekday - calendar().firstWeekday() + kHelperDaysPerWeek) % kHelperDaysPerWeek;
    // Rounds up to whole rows: 6 leading days and 31 days give (6 + 31 + 6) / 7 = 6, while 0 and
    // 28 give 34 / 7 = 4.
    return (lead + calendar().daysInMonth(date) + kHelperDaysPerWeek - 1) / kHelperDaysPerWeek;
}

platform::Date QZDateHelper::firstDayOfMonth(platform::Date date) const
{
    const auto parts = calendar().components(date);
    return calendar().date(parts.year, parts.month, 1);
}

platform::Date QZDateHelper::lastDayOfMonth(platform::Date date) const
{
    const auto parts = calendar().components(date);
    // Day 0 of the next month stands for the last day of this one, and December asks for month 13;
    // both rely on the calendar rolling such values over.
    return calendar().date(parts.year, parts.month + 1, 0);
}

platform::Date QZDateHelper::firstWeekDayOfMonth(platform::Date date) const
{
    return firstWeekDayOfWeek(firstDayOfMonth(date));
}

platform::Date QZDateHelper::firstWeekDayOfWeek(platform::Date date) const
{
    const auto day = calendar().startOfDay(date);
    const int back = (calendar().components(day).weekday - calendar().firstWeekday() + kHelperDaysPerWeek) % kHelperDaysPerWeek;
    return addToDateDays(day, -back);
}

bool QZDateHelper::dateIsTheSameMonthThan(platform::Date a, platform::Date b) const
{
    const auto x = calendar().components(a);
    const auto y = calendar().components(b);
    return x.year == y.year && x.month == y.month;
}

bool QZDateHelper::dateIsTheSameWeekThan(platform::Date a, platform::Date b) const
{
    const auto x = calendar().components(a);
    const auto y = calendar().components(b);
    return x.year == y.year && x.weekOfYear == y.weekOfYear;
}

bool QZDateHelper::dateIsTheSameDayThan(platform::Date a, platform::Date b) const
{
    const auto x = calendar().components(a);
    const auto y = calendar().components(b);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

bool QZDateHelper::dateIsEqualOrBefore(platform::Date a, platform::Date b) const
{
    // Compares by day, not by instant: 18:00 still counts as equal or before 09:00 of the same
    // day.
    return a < b || dateIsTheSameDayThan(a, b);
}

bool QZDateHelper::dateIsEqualOrAfter(platform::Date a, platform::Date b) const
{
    return a > b || dateIsTheSameDayThan(a, b);
}

bool QZDateHelper::dateIsEqualOrAfterAndEqualOrBefore(platform::Date date, platform::Date start, platform::Date end) const
{
    return dateIsEqualOrAfter(date, start) && dateIsEqualOrBefore(date, end);
}

}

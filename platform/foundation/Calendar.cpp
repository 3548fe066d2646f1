/*
 * Answers calendar questions in one time zone and locale through ICU's Gregorian calendar.
 * rebuild() makes a configured prototype at construction and again after a change of zone or first
 * weekday. The date methods clone it with working(), set the clone to a moment, then read or move
 * its fields. The prototype stays unchanged once stored, so copies of a Calendar can share it. ICU
 * reports trouble in a status code, which turns into a fallback value here.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/IcuSupport.h"

#include <string_view>

#include <unicode/gregocal.h>

namespace platform {

namespace {
UCalendarDateFields fieldOf(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnit::year:
        return UCAL_YEAR;
    case CalendarUnit::month:
        return UCAL_MONTH;
    case CalendarUnit::day:
        return UCAL_DATE;
    case CalendarUnit::hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarUnit::minute:
        return UCAL_MINUTE;
    case CalendarUnit::second:
        return UCAL_SECOND;
    }
    return UCAL_DATE;
}

// ICU works out the time from the fields only when asked for it, so trouble with fields set
// earlier shows up here and gives the fallback.
Date dateOf(const icu::Calendar& calendar, Date fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate when = calendar.getTime(status);
    return U_SUCCESS(status) ? Date{icusupport::fromIcuDate(when)} : fallback;
}
}

Calendar Calendar::current()
{
    return Calendar(TimeZone::device(), Locale::current());
}

Calendar::Calendar(TimeZone zone, Locale locale)
    : m_zone(std::move(zone))
    , m_locale(std::move(locale))
{
    rebuild();
}

void Calendar::setTimeZone(TimeZone zone)
{
    m_zone = std::move(zone);
    rebuild();
}

int Calendar::firstWeekday() const
{
    UErrorCode status = U_ZERO_ERROR;
    const int weekday = m_prototype->getFirstDayOfWeek(status);
    return U_SUCCESS(status) ? weekday : 1;
}

void Calendar::setFirstWeekday(int weekday)
{
    // A value out of range, 0 included, leaves the former setting in place.
    if (weekday < 1 || weekday > 7)
        return;
    m_firstWeekday = weekday;
    rebuild();
}

DateComponents Calendar::components(Date date) const
{
    auto calendar = working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icusupport::toIcuDate(date.secondsSince1970), status);
    DateComponents parts;
    parts.year = calendar->get(UCAL_YEAR, status);
    // ICU counts months from 0, so January reads 0 and becomes 1.
    parts.month = calendar->get(UCAL_MONTH, status) + 1;
    parts.day = calendar->get(UCAL_DATE, status);
    parts.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->get(UCAL_MINUTE, status);
    parts.second = calendar->get(UCAL_SECOND, status);
    parts.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    parts.weekOfYear = calendar->get(UCAL_WEEK_OF_YEAR, status);
    // ICU calls do nothing once the status holds a failure, so this one test covers setTime and
    // the gets above.
    return U_SUCCESS(status) ? parts : DateComponents{};
}

Date Calendar::date(int year, int month, int day, int hour, int minute, int second) const
{
    auto calendar = working();
    // The clone carries the moment its prototype was built. Clearing drops the milliseconds, which
    // set() below does not touch.
    calendar->clear();
    // date(2024, 3, 0) passes month 2 (March) and day 0, which the lenient calendar resolves to 29
    // February 2024.
    calendar->set(year, month - 1, day, hour, minute, second);
    return dateOf(*calendar, Date{});
}

Date Calendar::startOfDay(Date date) const
{
    auto calendar = working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icusupport::toIcuDate(date.secondsSince1970), status);
    calendar->set(UCAL_HOUR_OF_DAY, 0);
    calendar->set(UCAL_MINUTE, 0);
    calendar->set(UCAL_SECOND, 0);
    calendar->set(UCAL_MILLISECOND, 0);
    return U_SUCCESS(status) ? dateOf(*calendar, date) : date;
}

Date Calendar::adding(Date date, CalendarUnit unit, int amount) const
{
    auto calendar = working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icusupport::toIcuDate(date.secondsSince1970), status);
    calendar->add(fieldOf(unit), amount, status);
    return U_SUCCESS(status) ? dateOf(*calendar, date) : date;
}

DateComponents Calendar::difference(Date from, Date to) const
{
    auto calendar = working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icusupport::toIcuDate(from.secondsSince1970), status);
    const UDate target = icusupport::toIcuDate(to.secondsSince1970);
    // Each step moves the calendar on by what it counted, so the next unit counts the rest.
    DateComponents parts;
    // Larger units must come first: over 90 seconds the minute step counts 1 and leaves 30, while
    // seconds asked first would take all 90.
    parts.year = calendar->fieldDifference(target, UCAL_YEAR, status);
    parts.month = calendar->fieldDifference(target, UCAL_MONTH, status);
    parts.day = calendar->fieldDifference(target, UCAL_DATE, status);
    parts.hour = calendar->fieldDifference(target, UCAL_HOUR_OF_DAY, status);
    parts.minute = calendar->fieldDifference(target, UCAL_MINUTE, status);
    parts.second = calendar->fieldDifference(target, UCAL_SECOND, status);
    return U_SUCCESS(status) ? parts : DateComponents{};
}

int Calendar::daysInMonth(Date date) const
{
    auto calendar = working();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(icusupport::toIcuDate(date.secondsSince1970), status);
    const int days = calendar->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

void Calendar::rebuild()
{
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_shared<icu::GregorianCalendar>(m_zone.icuZone(), icusupport::toIcu(m_locale), status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        calendar = std::make_shared<icu::GregorianCalendar>(m_zone.icuZone(), icu::Locale::getRoot(), status);
    }
    // 0 means not set. Other values are 1 to 7, checked by the setter, and match ICU's numbering
    // from Sunday, so the cast needs no mapping. A set day wins over the rule for China.
    if (m_firstWeekday != 0)
        calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(m_firstWeekday));
    else if (std::string_view(icusupport::toIcu(m_locale).getCountry()) == "CN")
        // The phones this client serves start the week on Sunday in China; newer locale data
        // says Monday.
        calendar->setFirstDayOfWeek(UCAL_SUNDAY);
    m_prototype = std::move(calendar);
}

std::unique_ptr<icu::Calendar> Calendar::working() const
{
    // clone() hands over ownership. Each call works on its own calendar because setting or reading
    // fields changes ICU's internal state, which threads must not share.
    return std::unique_ptr<icu::Calendar>(m_prototype->clone());
}

}

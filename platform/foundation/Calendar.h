#pragma once

#include "platform/foundation/Date.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace platform {

// The parts of a date in a calendar, or the difference between two dates.
struct DateComponents {
    int year = 0;
    int month = 0;       // 1 January ... 12 December
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;     // 1 Sunday ... 7 Saturday; 0 in a difference
    int weekOfYear = 0;  // 0 in a difference

    bool operator==(const DateComponents&) const = default;
};

enum class CalendarUnit { year, month, day, hour, minute, second };

// The Gregorian calendar in one time zone. Copies are independent; const use is thread-safe.
class Calendar {
public:
    // The device's zone and locale, read now.
    static Calendar current();
    explicit Calendar(TimeZone zone, Locale locale = Locale::current());

    const TimeZone& timeZone() const { return m_zone; }
    void setTimeZone(TimeZone);
    const Locale& locale() const { return m_locale; }

    // 1 Sunday ... 7 Saturday; the locale's unless set (Sunday in China, as on the phone).
    int firstWeekday() const;
    void setFirstWeekday(int weekday);

    DateComponents components(Date) const;
    // Out-of-range parts carry over as the platform's calendar does: day 0 is the last day of
    // the month before, month 13 the January after.
    Date date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) const;
    Date startOfDay(Date) const;
    // Calendar addition: a month later than January 31 is the last day of February; a day later
    // keeps the time of day across a change of summer time.
    Date adding(Date, CalendarUnit, int amount) const;
    // From `from` to `to` the way the platform counts it: whole years first, then whole months,
    // days, hours, minutes and seconds of what remains (2024-01-31 to 2024-03-01 is 1 month and
    // 1 day). Negative parts when `to` is earlier.
    DateComponents difference(Date from, Date to) const;
    int daysInMonth(Date) const;

private:
    void rebuild();
    std::unique_ptr<icu::Calendar> working() const;

    TimeZone m_zone;
    Locale m_locale;
    int m_firstWeekday = 0;  // 0: the locale's
    std::shared_ptr<const icu::Calendar> m_prototype;
};

}

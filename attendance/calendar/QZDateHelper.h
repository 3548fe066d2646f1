#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

#include <memory>
#include <utility>

namespace vq {

// The calendar's date arithmetic, all in China time with weeks from Sunday; midnight is the
// start of a civil day there.
class QZDateHelper {
public:
    QZDateHelper();
    // Another calendar (tests of other first weekdays).
    explicit QZDateHelper(platform::Calendar calendar) : m_calendar(std::move(calendar)) {}

    const platform::Calendar& calendar() const { return m_calendar; }
    std::unique_ptr<platform::DateFormatter> createDateFormatter() const;

    platform::Date addToDateMonths(platform::Date, int months) const;
    platform::Date addToDateWeeks(platform::Date, int weeks) const;
    platform::Date addToDateDays(platform::Date, int days) const;

    // Week rows, each from the first weekday, holding a day of the date's month (4 to 6).
    int numberOfWeeks(platform::Date) const;
    platform::Date firstDayOfMonth(platform::Date) const;
    platform::Date lastDayOfMonth(platform::Date) const;
    platform::Date firstWeekDayOfMonth(platform::Date) const;
    platform::Date firstWeekDayOfWeek(platform::Date) const;

    bool dateIsTheSameMonthThan(platform::Date, platform::Date) const;
    bool dateIsTheSameWeekThan(platform::Date, platform::Date) const;
    bool dateIsTheSameDayThan(platform::Date, platform::Date) const;
    bool dateIsEqualOrBefore(platform::Date, platform::Date) const;
    bool dateIsEqualOrAfter(platform::Date, platform::Date) const;
    bool dateIsEqualOrAfterAndEqualOrBefore(platform::Date, platform::Date start, platform::Date end) const;

private:
    platform::Calendar m_calendar;
};

}

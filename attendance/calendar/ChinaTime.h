#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include <optional>
#include <string>

namespace vq {

// Attendance days are civil dates of China time: a phone in another zone still asks leave for
// the day the parent tapped. Every day and month text and every day step goes through here.
namespace chinatime {

platform::TimeZone zone();
// The Gregorian calendar in "Asia/Shanghai", weeks from Sunday.
const platform::Calendar& calendar();

// Shared formatters, made once for the process, all in China time.
const platform::DateFormatter& dayKey();       // "yyyy-MM-dd"
const platform::DateFormatter& monthKey();     // "yyyy-MM"
const platform::DateFormatter& displayDay();   // "yyyy年M月d日"
const platform::DateFormatter& shortDay();     // "M月d日"
const platform::DateFormatter& monthNumber();  // "M"

// Midnight of that civil day; steps by whole calendar days, never by 86,400 seconds.
platform::Date startOfDay(platform::Date);
platform::Date addingDays(platform::Date, int days);
platform::Date addingMonths(platform::Date, int months);
int daysInMonth(platform::Date);

// The same day in another form; none when the text is no date of its form.
std::optional<std::string> displayFromDayKey(const std::string& dayKeyText);
std::optional<std::string> dayKeyFromDisplay(const std::string& displayText);

// Whole months from the first date's month to the second's, across years.
int monthsBetween(platform::Date from, platform::Date to);
// -1, 0 or 1 comparing the civil days.
int compareDays(platform::Date a, platform::Date b);

}

}

/*
 * Answers the leave screen's date questions in China time, reading the clock anew for each
 * question about today. Month lengths and leap years are plain arithmetic.
 */
#include "attendance/records/Tool.h"

#include "attendance/calendar/ChinaTime.h"

namespace vq {

namespace {

platform::DateComponents today()
{
    return chinatime::calendar().components(platform::Date::now());
}

}

int Tool::getYear()
{
    return today().year;
}

int Tool::getMonth()
{
    return today().month;
}

int Tool::getDay()
{
    return today().day;
}

int Tool::getweek()
{
    return today().weekday;
}

int Tool::getWeekOfFirstDayOfMonth(int year, int month)
{
    // The calendar counts Sunday as 1 and callers expect 0: Friday, 1 March 2024, gives 6 - 1 = 5.
    return chinatime::calendar().components(chinatime::calendar().date(year, month, 1)).weekday - 1;
}

int Tool::getDaysOfMonth(int year, int month)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    // Any number not listed above lands here, so month must be 1 to 12.
    default: return isLoopYear(year) ? 29 : 28;
    }
}

bool Tool::isLoopYear(int year)
{
    // 2024 passes by 4, 1900 fails by 100, 2000 passes by 400.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}

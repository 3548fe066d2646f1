#pragma once

namespace vq {

// Date helpers of the leave screen for today, in the calendar of attendance days (China time).
class Tool {
public:
    static int getYear();
    static int getMonth();  // 1-12
    static int getDay();
    static int getweek();   // 1 Sunday ... 7 Saturday
    // The weekday of the month's first day: 0 Sunday ... 6 Saturday.
    static int getWeekOfFirstDayOfMonth(int year, int month);
    // 31 for the long months, 30 for the short ones, February otherwise (by isLoopYear).
    static int getDaysOfMonth(int year, int month);
    static bool isLoopYear(int year);
};

}

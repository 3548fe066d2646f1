#pragma once

namespace vq {

// How the month calendar displays its pages.
struct QZCalendarSettings {
    // Hide a neighbour page and menu item whose date the delegate refuses to display.
    bool pageViewHideWhenPossible = false;
    // Pages show pageViewWeekModeNumberOfWeeks rows from the page date's week; paging steps by a week.
    bool weekModeEnabled = false;
    // Week rows of a month page: above 6 counts as 6, 0 as many as the month spans.
    unsigned pageViewNumberOfWeeks = 6;
    bool pageViewHaveWeekDaysView = true;
    // Week rows in week display: 0 counts as 1, above 6 as 6.
    unsigned pageViewWeekModeNumberOfWeeks = 1;
    // Header names: 0 very short, 1 short, 2 full stand-alone weekday symbols; else none.
    int weekDayFormat = 0;
};

}

/*
 * Decides from plain values what a tap on a calendar day does. The checks run in order: the popup
 * case, the month limit and a past day each end the decision, and only later checks can add up.
 */
#include "attendance/records/AttendanceDayRules.h"

#include "attendance/records/Keys.h"

namespace vq {

AttendanceDayTap attendanceDayTap(const std::string& status, const std::string& event, int dayVsToday, int monthsAhead)
{
    AttendanceDayTap tap;
    if (status == kAttPlanSchoolDay && dayVsToday >= 0 && event == kNoEvent && monthsAhead < 3) {
        tap.opensPopup = true;
        return tap;
    }
    if (monthsAhead > 2) {
        tap.messages.push_back(kAttTextOnlyThreeMonths);
        return tap;
    }
    if (dayVsToday < 0) {
        tap.messages.push_back(kAttTextNoPastDays);
        return tap;
    }
    if (event == kAttTypeSignedIn || event == kAttTypeSignedOut)
        tap.messages.push_back(kAttTextAlreadyIn);
    else if (event == kAttTypeLeave)
        tap.messages.push_back(kAttTextAlreadyLeave);
    // Adds to the message above: a future rest day with a leave on it gives two texts.
    if (dayVsToday > 0 && status != kAttPlanSchoolDay)
        tap.messages.push_back(kAttTextNoRestDays);
    return tap;
}

}

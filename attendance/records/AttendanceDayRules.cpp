#include "attendance/records/AttendanceDayRules.h"

#include "attendance/records/Keys.h"

namespace vq {

AttendanceDayTap attendanceDayTap(const std::string& status, const std::string& event, int dayVsToday, int monthsAhead)
{
    AttendanceDayTap tap;
    if (status == kPlanSchoolDay && dayVsToday >= 0 && event == kNoEvent && monthsAhead < 3) {
        tap.opensPopup = true;
        return tap;
    }
    if (monthsAhead > 2) {
        tap.messages.push_back(kTextOnlyThreeMonths);
        return tap;
    }
    if (dayVsToday < 0) {
        tap.messages.push_back(kTextNoPastDays);
        return tap;
    }
    if (event == kTypeSignedIn || event == kTypeSignedOut)
        tap.messages.push_back(kTextAlreadyIn);
    else if (event == kTypeLeave)
        tap.messages.push_back(kTextAlreadyLeave);
    if (dayVsToday > 0 && status != kPlanSchoolDay)
        tap.messages.push_back(kTextNoRestDays);
    return tap;
}

}

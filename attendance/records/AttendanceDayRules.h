#pragma once

#include <string>
#include <vector>

namespace vq {

// What a tap on a calendar day does: open the one-day leave popup, or show the reasons it cannot.
struct AttendanceDayTap {
    bool opensPopup = false;
    std::vector<std::string> messages;
};

// status: the day's plan status ("0" school day); event: its record type, "999" without one;
// dayVsToday: -1 before today, 0 today, 1 after; monthsAhead: months from today's month.
AttendanceDayTap attendanceDayTap(const std::string& status, const std::string& event, int dayVsToday, int monthsAhead);

// The marking of a day: its plan status and record type.
inline constexpr const char* kNoEvent = "999";

}

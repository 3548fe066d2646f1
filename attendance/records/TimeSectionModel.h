#pragma once

#include <string>

namespace vq {

// A rest day of the leave grid: "yyyy-MM-dd" and its status ("1" or "2").
struct TimeSectionModel {
    std::string showStr;
    std::string vacationState;
    std::string dateStr;
};

// A day of the leave grid that carries a record.
struct TimeSectionAttendanceModel {
    std::string attendanceType;
    std::string attendanceDay;  // "yyyy-MM-dd"
    std::string showStr;        // "yyyy年M月d日"
};

}

#pragma once

#include "platform/json/JsonModel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// One attendance record of the child, one per day.
struct AttendanceModel {
    std::optional<std::string> _id;
    std::optional<std::string> student_id;
    // The day as "yyyy年M月d日", made from attendance_day2.
    std::optional<std::string> attendance_day;
    std::optional<std::string> attendance_time;
    std::optional<std::string> attendance_type;
    std::optional<std::string> leave_type;
    // The day as the server sent it, "yyyy-MM-dd".
    std::optional<std::string> attendance_day2;
    std::vector<std::string> images;

    VQ_JSON_FIELDS(AttendanceModel, _id, student_id, attendance_day, attendance_time, attendance_type, leave_type,
        attendance_day2, images)
};

// The records of one month, latest day first.
struct DayModel {
    std::vector<AttendanceModel> dayArr;

    VQ_JSON_FIELDS(DayModel, dayArr)

    // The month caches "ATTENDANCELIST.archive", keyed by the requested month text.
    static bool archive(const std::map<std::string, DayModel>& months);
    static std::optional<std::map<std::string, DayModel>> unarchive();
};

}

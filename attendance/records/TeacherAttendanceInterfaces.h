#pragma once

#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Parameters of the teacher side's class attendance requests.

// The class attendance of one day.
struct AttendanceInterface : RequestBaseInterface {
    std::optional<std::string> datetime;

    VQ_JSON_FIELDS_DERIVED(AttendanceInterface, RequestBaseInterface, datetime)
};

// One student's entry in a save.
struct StuAttendanceInfo {
    std::optional<std::string> student_id;
    std::optional<std::string> student_name;
    std::optional<std::string> attendance_type;

    VQ_JSON_FIELDS(StuAttendanceInfo, student_id, student_name, attendance_type)
};

// Saving the class attendance; user_name is the inherited common parameter.
struct PutAttendanceInterface : RequestBaseInterface {
    std::optional<std::vector<StuAttendanceInfo>> students;

    VQ_JSON_FIELDS_DERIVED(PutAttendanceInterface, RequestBaseInterface, students)
};

// The leave records: a position window and a count.
struct AbsebceInterface : RequestBaseInterface {
    std::optional<std::string> max_pos;
    std::optional<std::string> min_pos;
    std::optional<std::string> count;

    VQ_JSON_FIELDS_DERIVED(AbsebceInterface, RequestBaseInterface, max_pos, min_pos, count)
};

}

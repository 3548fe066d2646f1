#pragma once

#include "core/net/RequestBaseResult.h"
#include "core/session/StudentInfoModel.h"
#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// One student's attendance of a day. The texts and colour follow the codes, never a stored value.
struct AttendancesModel {
    std::optional<std::string> student_id;
    std::optional<StudentInfoModel> studentInfo;
    std::optional<std::string> attendance_type;
    std::optional<std::string> leave_type;
    std::optional<std::string> _id;

    std::string attendanceText() const;
    std::string attendanceColor() const;  // hex without "#"
    std::string leaveText() const;

    VQ_JSON_FIELDS(AttendancesModel, student_id, studentInfo, attendance_type, leave_type, _id)
};

// One leave record of the class, the dictionary kept as received.
struct AbsenceModel {
    std::optional<std::string> student_id;
    std::optional<platform::Json> attendances;
    std::optional<std::string> created_at;
    std::optional<std::string> leave_type;
    std::optional<std::string> _id;

    static AbsenceModel absenceWithDict(const platform::Json& dict);

    VQ_JSON_FIELDS(AbsenceModel, student_id, attendances, created_at, leave_type, _id)
};

struct AttendanceStatisticsModel : RequestBaseResult {
    std::vector<AttendancesModel> attendances;

    VQ_JSON_FIELDS_DERIVED(AttendanceStatisticsModel, RequestBaseResult, attendances)
};

// The reply of a save: its status only.
struct PutAttendaceModel : RequestBaseResult {};

}

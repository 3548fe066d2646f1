/*
 * Turns attendance and leave codes into shown texts and colours, and maps a received dictionary to
 * a leave record. Text and colour switch on the same number separately, so a new code needs a case
 * in both.
 */
#include "attendance/records/TeacherAttendanceModels.h"

#include "core/util/LeadingInteger.h"
#include "platform/json/JsonMapper.h"

namespace vq {

namespace {

// A missing code counts as 0, which no case lists, so it takes the default.
std::int64_t codeOf(const std::optional<std::string>& text)
{
    return text ? leadingInteger(*text) : 0;
}

}

std::string AttendancesModel::attendanceText() const
{
    switch (codeOf(attendance_type)) {
    case 1: return "入园";
    case 2: return "离园";
    case 3: return "请假";
    default: return "未签到";
    }
}

std::string AttendancesModel::attendanceColor() const
{
    switch (codeOf(attendance_type)) {
    case 1: return "b5d169";
    case 2: return "5fa5e1";
    case 3: return "fec734";
    default: return "bbbbbb";
    }
}

std::string AttendancesModel::leaveText() const
{
    // A missing or unknown code reads as personal leave.
    return codeOf(leave_type) == 1 ? "病假" : "事假";
}

AbsenceModel AbsenceModel::absenceWithDict(const platform::Json& dict)
{
    return platform::json::mapObject<AbsenceModel>(dict);
}

}

/*
 * Fetches class attendance, student and leave data, turns the replies into models and fills gaps
 * from a local table store. For class attendance the reply is merged over one placeholder per
 * stored student and then sorted by type, so the caller gets a single list for the class. Leave
 * records are also written to a local table, from which getAbsenceListFromromDBWith reads them
 * back. A reply without a usable list still ends in success, with an empty list or, for
 * attendance, the bare placeholders.
 */
#include "attendance/records/AttendanceBussiness.h"

#include "attendance/records/Keys.h"
#include "core/net/CommonParameters.h"
#include "core/net/RequestPaths.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/LeadingInteger.h"
#include "platform/json/JsonMapper.h"

#include <algorithm>

namespace vq {

namespace {

// Returns a pointer into the reply, not a copy, so it is valid only while the reply lives. Null
// means there is no array under "data".
const RequestMethod::Reply* listPayload(const RequestMethod::Reply& reply)
{
    if (!reply.is_object())
        return nullptr;
    const auto found = reply.find("data");
    return found != reply.end() && found->is_array() ? &*found : nullptr;
}

}

void AttendanceBussiness::getAttendanceInfoFromServerWithInterface(const AttendanceInterface& interface,
    Success<std::vector<AttendancesModel>> success, Failure failure)
{
    // The lambda copies success, since the reply may come after this function has returned.
    RequestMethod::request(kPathAttendances, kGet, keyValuesOf(interface),
        [success](const RequestMethod::Reply& reply) {
            std::vector<AttendancesModel> records;
            if (const auto* data = listPayload(reply)) {
                for (const auto& element : *data) {
                    if (!element.is_object())
                        continue;
                    auto record = platform::json::mapObject<AttendancesModel>(element);
                    // Looked up here because polishClassAttendence replaces the whole placeholder,
                    // including the student info it carried.
                    record.studentInfo = getStudentInfoWithID(record.student_id.value_or(""));
                    records.push_back(std::move(record));
                }
            }
            auto list = polishClassAttendence(records);
            sortClassAttendence(list);
            if (success)
                success(list);
        },
        failure);
}

void AttendanceBussiness::getStudentsInfoFromServerWithInterface(const AttendanceInterface& interface,
    Success<std::vector<platform::Json>> success, Failure failure)
{
    RequestMethod::request(kPathStudents, kGet, keyValuesOf(interface),
        [success](const RequestMethod::Reply& reply) {
            std::vector<platform::Json> students;
            if (const auto* data = listPayload(reply))
                for (const auto& element : *data)
                    students.push_back(platform::Json(element));
            if (success)
                success(students);
        },
        failure);
}

void AttendanceBussiness::putAttendanceToServerWithInterface(const PutAttendanceInterface& interface,
    Success<PutAttendaceModel> success, Failure failure)
{
    RequestMethod::requestDecClass<PutAttendaceModel>(kPathAttendances, kPut, keyValuesOf(interface), success, failure);
}

void AttendanceBussiness::getAbsenceInfoFromServerWithInterface(const AbsebceInterface& interface,
    Success<std::vector<AbsenceModel>> success, Failure failure)
{
    RequestMethod::request(kPathLeaveAttendance, kGet, keyValuesOf(interface),
        [success](const RequestMethod::Reply& reply) {
            std::vector<AbsenceModel> records;
            if (const auto* data = listPayload(reply)) {
                std::vector<XGRKTBTool::Row> rows;
                for (const auto& element : *data) {
                    if (!element.is_object())
                        continue;
                    const platform::Json dict(element);
                    auto record = AbsenceModel::absenceWithDict(dict);
                    // Has to come before the record is moved away below. The row takes the
                    // element's full JSON beside the id and creation time, so it does not depend
                    // on which fields the model maps.
                    rows.push_back({ record._id.value_or(""), dict, std::nullopt, record.created_at.value_or(""),
                        std::nullopt, std::nullopt, std::nullopt, std::nullopt });
                    records.push_back(std::move(record));
                }
                // The rows are gathered first and handed over in one call, before success runs, so
                // a caller that then reads the table comes after the insert.
                XGRKTBTool::sharedRKTBManager().insertRows(rows, kAttAttentLeaveMaxRows,
                    std::string(kAttTableAttentLeave));
            }
            if (success)
                success(records);
        },
        failure);
}

std::optional<StudentInfoModel> AttendanceBussiness::getStudentInfoWithID(const std::string& studentId)
{
    // A student the table does not hold and a row without stored content both give nullopt.
    const auto row = XGRKTBTool::sharedRKTBManager().getDBObjectById(studentId, kAttTableStudentInfo);
    if (!row || !row->itemResult)
        return std::nullopt;
    return platform::json::mapObject<StudentInfoModel>(*row->itemResult);
}

std::vector<StudentInfoModel> AttendanceBussiness::getWholeClassStudentInfo()
{
    std::vector<StudentInfoModel> students;
    const auto rows = XGRKTBTool::sharedRKTBManager().getAllObjsFromTable(kAttTableStudentInfo);
    if (!rows)
        return students;
    for (const auto& row : *rows)
        if (row.itemResult)
            students.push_back(platform::json::mapObject<StudentInfoModel>(*row.itemResult));
    return students;
}

std::vector<AttendancesModel> AttendanceBussiness::getWholeClassAttendence()
{
    std::vector<AttendancesModel> placeholders;
    for (auto& student : getWholeClassStudentInfo()) {
        AttendancesModel entry;
        entry.student_id = student.studentid;
        entry.attendance_type = "0";
        // Moved last: student_id above has to be copied out of student first.
        entry.studentInfo = std::move(student);
        placeholders.push_back(std::move(entry));
    }
    return placeholders;
}

// Swaps placeholders for records by student id. A swapped entry goes to the end, so A, B, C with a
// record for B becomes A, C, B. If two records share an id the later one wins, as it finds and
// replaces the earlier. With an empty class table the result is empty, whatever the records.
std::vector<AttendancesModel> AttendanceBussiness::polishClassAttendence(const std::vector<AttendancesModel>& records)
{
    auto list = getWholeClassAttendence();
    for (const auto& record : records) {
        const auto same = std::find_if(list.begin(), list.end(),
            [&](const AttendancesModel& entry) { return entry.student_id.value_or("") == record.student_id.value_or(""); });
        // A student the class table does not know stays out of the list.
        if (same == list.end())
            continue;
        list.erase(same);
        list.push_back(record);
    }
    return list;
}

void AttendanceBussiness::sortClassAttendence(std::vector<AttendancesModel>& list)
{
    // Compares the types as numbers, not text, so "2" comes before "10". The sort is stable, so
    // students of equal type keep the order in which the merge left them.
    std::stable_sort(list.begin(), list.end(), [](const AttendancesModel& a, const AttendancesModel& b) {
        return leadingInteger(a.attendance_type.value_or("")) < leadingInteger(b.attendance_type.value_or(""));
    });
}

std::vector<QRMZKeyValueItem> AttendanceBussiness::getAbsenceListFromromDBWith(const std::optional<AbsenceModel>& record)
{
    // No record, or one without an id, gives an empty anchor. A query that returns nothing becomes
    // an empty list, so callers have no optional to test.
    const XGRKTBTool::Text anchor = record ? record->_id : std::nullopt;
    return XGRKTBTool::sharedRKTBManager().getLastTenDBObjectById(anchor, kAttTableAttentLeave).value_or(
        std::vector<QRMZKeyValueItem>{});
}

}

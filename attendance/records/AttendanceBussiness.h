#pragma once

#include "attendance/records/TeacherAttendanceInterfaces.h"
#include "attendance/records/TeacherAttendanceModels.h"
#include "core/net/RequestMethod.h"
#include "core/store/QRMZKeyValueItem.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The teacher side's class attendance: a day's attendance of the class merged over the class's
// students, the students, saving the class's attendance, and the class's leave records (also kept
// in "Attent_Leave_Table"). No parent screen calls them.
class AttendanceBussiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET "/vq/attendances": the class list, placeholders first. A failure reaches only `failure`.
    static void getAttendanceInfoFromServerWithInterface(const AttendanceInterface& interface,
        Success<std::vector<AttendancesModel>> success, Failure failure);
    // GET "/vq/common/students": the reply's `data` elements as received.
    static void getStudentsInfoFromServerWithInterface(const AttendanceInterface& interface,
        Success<std::vector<platform::Json>> success, Failure failure);
    // PUT "/vq/attendances".
    static void putAttendanceToServerWithInterface(const PutAttendanceInterface& interface,
        Success<PutAttendaceModel> success, Failure failure);
    // GET "/vq/leave_attendance": one record per element, each also stored.
    static void getAbsenceInfoFromServerWithInterface(const AbsebceInterface& interface,
        Success<std::vector<AbsenceModel>> success, Failure failure);

    static std::optional<StudentInfoModel> getStudentInfoWithID(const std::string& studentId);
    static std::vector<StudentInfoModel> getWholeClassStudentInfo();
    static std::vector<AttendancesModel> getWholeClassAttendence();
    static std::vector<AttendancesModel> polishClassAttendence(const std::vector<AttendancesModel>& records);
    static void sortClassAttendence(std::vector<AttendancesModel>& list);
    // The ten stored leave records older than the given one (anchored on its `_id`); every row
    // without an anchor.
    static std::vector<QRMZKeyValueItem> getAbsenceListFromromDBWith(const std::optional<AbsenceModel>& record);
};

}

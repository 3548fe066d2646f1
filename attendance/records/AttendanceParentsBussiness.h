#pragma once

#include "attendance/records/AttendanceParentsInterface.h"
#include "attendance/records/DayModel.h"
#include "attendance/records/HolidayModel.h"
#include "core/net/RequestMethod.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

// The parent's attendance requests for the current child: a month's plan, a month's records,
// a leave. Successful month replies are kept in the month caches under the requested month.
class AttendanceParentsBussiness {
public:
    template <class Result>
    using Success = std::function<void(const Result&)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    // GET "/vq/attendances/vacations"; none when the reply lists no plan (the cache keeps its entry).
    static void getAttendanceVacationListFromServerWithInterface(const AttendanceParentsInterface& interface,
        Success<std::optional<HolidayModel>> success, Failure failure);
    // GET "/vq/parent_attendances"; one record per day, latest day first.
    static void getOneMonthAttendanceInfoFromServerWithInterface(const AttendanceParentsInterface& interface,
        Success<DayModel> success, Failure failure);
    // PUT "/vq/leave_attendance"; the reply as it came.
    static void PutAskLeaveFromServerWithInterface(const AttendanceParentsInterface& interface,
        Success<RequestMethod::Reply> success, Failure failure);

    // The reply readers, on their own for tests and for the cache.
    static std::optional<HolidayModel> holidayFromReply(const RequestMethod::Reply& reply);
    // Only the keys that are days of `month` ("yyyy-MM") are read; the others are logged.
    static DayModel dayModelFromReply(const RequestMethod::Reply& reply, const std::string& month);
};

}

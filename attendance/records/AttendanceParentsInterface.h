#pragma once

#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Parameters of the parent's attendance requests; user_name is the inherited common parameter.
struct AttendanceParentsInterface : RequestBaseInterface {
    std::optional<std::string> date;  // "yyyy-MM"
    std::optional<std::string> attendance_type;
    std::optional<std::vector<std::string>> attendances;  // "yyyy-MM-dd" each
    std::optional<std::string> leave_type;

    VQ_JSON_FIELDS_DERIVED(AttendanceParentsInterface, RequestBaseInterface, date, attendance_type, attendances,
        leave_type)
};

}

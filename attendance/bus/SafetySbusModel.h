#pragma once

#include "attendance/bus/AttendanceTimeModel.h"

#include <vector>

namespace vq {

// A whole day's payload: the morning and the afternoon records as the server lists them.
struct SafetySbusModel {
    std::vector<AttendanceTimeModel> enter;
    std::vector<AttendanceTimeModel> leave;

    VQ_JSON_FIELDS(SafetySbusModel, enter, leave)
};

}

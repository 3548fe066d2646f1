#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One bus or gate record of a day. Its kind is the pair (enterOrleave, attendance_type): the same
// type code means different things in the morning ("enter") and the afternoon ("leave") half.
struct AttendanceTimeModel {
    std::optional<std::string> _id;
    std::optional<std::string> student_id;
    std::optional<std::string> student_name;
    std::optional<std::string> attendance_time;
    std::optional<std::string> attendance_type;
    std::optional<std::string> created_at;
    // Set by the client: the half of the reply the record came from.
    std::optional<std::string> enterOrleave;
    // Set by the screen: "yes" on the record the timeline marks as the latest.
    std::optional<std::string> lastmodel;

    bool isKind(const char* half, const char* type) const
    {
        return enterOrleave.value_or("") == half && attendance_type.value_or("") == type;
    }

    VQ_JSON_FIELDS(AttendanceTimeModel, _id, student_id, student_name, attendance_time, attendance_type, created_at,
        enterOrleave, lastmodel)
};

}

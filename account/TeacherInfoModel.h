/*
 * Carries four optional strings, so an absent value can be told from an empty one.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The teacher record of the teacher-record request.
struct TeacherInfoModel {
    std::optional<std::string> teacher_id;
    std::optional<std::string> teacher_display_name;
    std::optional<std::string> phone;
    std::optional<std::string> school_id;

    // A field missing from this list takes no part in the JSON conversion.
    VQ_JSON_FIELDS(TeacherInfoModel, teacher_id, teacher_display_name, phone, school_id)
};

}

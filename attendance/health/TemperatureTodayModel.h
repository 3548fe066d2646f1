/*
 * Holds one of today's readings as received, mostly as optional text, so an absent value can be
 * told from an empty one. The health screen reads only the temperature and time.
 */
#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One reading of today. `time` is a text of the form yyyyMMddHHmm...
struct TemperatureTodayModel {
    std::optional<std::string> _id;
    std::optional<std::string> school_id;
    std::optional<std::string> class_id;
    std::optional<std::string> student_id;
    std::optional<std::string> student_name;
    std::optional<std::string> avatar;
    std::optional<std::string> time;
    std::optional<std::string> temperature;
    std::optional<std::string> created_at;
    // Kept as JSON, not text like its neighbours.
    platform::Json extend;
    std::optional<std::string> device_id;
    std::optional<std::string> remark;

    // A new field has to be named here as well as declared above.
    VQ_JSON_FIELDS(TemperatureTodayModel, _id, school_id, class_id, student_id, student_name, avatar, time,
        temperature, created_at, extend, device_id, remark)
};

}

/*
 * Holds a class's id, name and type as optional texts and names them for the JSON mapping.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One class a teacher leads.
struct ClassInfoModel {
    std::optional<std::string> class_id;
    std::optional<std::string> class_name;
    std::optional<std::string> class_type;

    VQ_JSON_FIELDS(ClassInfoModel, class_id, class_name, class_type)
};

}

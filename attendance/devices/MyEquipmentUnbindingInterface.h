#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Unbinding the child's device of a type (`student_id` from the base).
struct MyEquipmentUnbindingInterface : RequestBaseInterface {
    std::optional<std::string> type;

    VQ_JSON_FIELDS_DERIVED(MyEquipmentUnbindingInterface, RequestBaseInterface, type)
};

}

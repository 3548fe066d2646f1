#pragma once

#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>

namespace vq {

// Parameters of the list request: the paging cursors are the `updated_at` of the newest and the
// oldest entry the client has; `count` is left to the server.
struct FamilyActiveInterface : RequestBaseInterface {
    std::optional<std::string> max_pos;
    std::optional<std::string> min_pos;
    std::optional<std::string> count;

    VQ_JSON_FIELDS_DERIVED(FamilyActiveInterface, RequestBaseInterface, max_pos, min_pos, count)
};

// Parameters of the detail request.
struct FamilyActiveDetailInterface : RequestBaseInterface {
    std::optional<std::string> activity_id;

    VQ_JSON_FIELDS_DERIVED(FamilyActiveDetailInterface, RequestBaseInterface, activity_id)
};

// Parameters of the homework deletion.
struct FamilyActiveDeleteInterface : RequestBaseInterface {
    std::optional<std::string> homework_id;

    VQ_JSON_FIELDS_DERIVED(FamilyActiveDeleteInterface, RequestBaseInterface, homework_id)
};

}

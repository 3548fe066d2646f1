/*
 * Holds one parent's details and the list of that parent's children as plain data.
 */
#pragma once

#include "core/session/ChildInfoModel.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The parent record: the parent-record reply's `parent`, as the session stores it.
struct ParentInfoModel {
    std::optional<std::string> parent_id;
    std::optional<std::string> parent_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> gender;
    std::optional<std::string> phone;
    std::optional<std::string> birthday;
    std::vector<ChildInfoModel> students;

    // A member added above takes part in the JSON mapping only once it is named here too.
    VQ_JSON_FIELDS(ParentInfoModel, parent_id, parent_display_name, user_avatar, gender, phone, birthday, students)
};

}

/*
 * Describes one child as optional texts that can be compared and mapped to and from JSON.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One child of the signed-in parent.
struct ChildInfoModel {
    // The session finds the selected child, and the child to replace, by this id.
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> gender;
    std::optional<std::string> birthday;
    std::optional<std::string> class_id;
    std::optional<std::string> school_id;
    std::optional<std::string> class_name;
    // Graduation state, sent as `is_graduation`; push messages set "2" or "1".
    std::optional<std::string> status;
    std::optional<std::string> enrolment_year;

    // Compares every member, and an unset one differs from an empty text. A new field joins the
    // comparison by itself but has to be added to the JSON list by hand.
    bool operator==(const ChildInfoModel&) const = default;

    VQ_JSON_FIELDS(ChildInfoModel, user_id, user_display_name, user_avatar, gender, birthday, class_id, school_id,
        class_name, status, enrolment_year)
};

}

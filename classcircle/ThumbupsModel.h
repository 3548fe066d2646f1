#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One thumbs-up of a moment.
struct ThumbupsModel {
    std::optional<std::string> thumbup_id;
    std::optional<std::string> user_id;
    std::optional<std::string> user_display_name;
    std::optional<std::string> user_avatar;
    std::optional<std::string> created_at;
    // Nothing sets or reads it.
    bool isPraise = false;

    VQ_JSON_FIELDS(ThumbupsModel, thumbup_id, user_id, user_display_name, user_avatar, created_at)
};

}

#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One collected page, as the server lists it and as "Collection_Table" stores it. `created_at` is
// the collect time in milliseconds since 1970.
struct CollectionModel {
    std::optional<std::string> _id;
    std::optional<std::string> address;
    std::optional<std::string> content;
    std::optional<std::string> cover;
    std::optional<std::string> title;
    std::optional<std::string> type;
    std::optional<std::string> created_at;
    std::optional<std::string> from_user_avatar;
    std::optional<std::string> from_user_id;
    std::optional<std::string> from_user_name;

    bool operator==(const CollectionModel&) const = default;

    VQ_JSON_FIELDS(CollectionModel, _id, address, content, cover, title, type, created_at, from_user_avatar, from_user_id,
        from_user_name)
};

}

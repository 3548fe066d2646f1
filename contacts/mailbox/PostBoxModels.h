#pragma once

#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>

namespace vq {

// One post of the principal's mailbox; `created_at` (epoch milliseconds) is also the paging cursor.
struct PostBoxItemModel {
    std::optional<std::string> _id;
    std::optional<std::string> created_at;
    std::optional<std::string> creator_id;
    std::optional<std::string> creator_display_name;
    std::optional<std::string> creator_avatar;
    std::optional<std::string> class_id;
    std::optional<std::string> class_name;
    std::optional<std::string> content;
    std::optional<std::string> is_anonymous; // "1" anonymous
    // The measured height of `content`, set by the list.
    double height = 0;

    VQ_JSON_FIELDS(PostBoxItemModel, _id, created_at, creator_id, creator_display_name, creator_avatar, class_id,
        class_name, content, is_anonymous)
};

// One page of the mailbox; unset cursors are not sent, so the server picks the page size.
struct PostBoxInterface : RequestBaseInterface {
    std::optional<std::string> max_pos;
    std::optional<std::string> min_pos;
    std::optional<std::string> count;

    VQ_JSON_FIELDS_DERIVED(PostBoxInterface, RequestBaseInterface, max_pos, min_pos, count)
};

// A new post: its text and whether it goes without the writer's name.
struct PublishPostBoxinterface : RequestBaseInterface {
    std::optional<std::string> content;
    std::optional<std::string> is_anonymous;

    VQ_JSON_FIELDS_DERIVED(PublishPostBoxinterface, RequestBaseInterface, content, is_anonymous)
};

}

#pragma once

#include "classcircle/Keys.h"
#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Parameters of "/vq/moments" (list), "/vq/moments/findOne" and "/vq/moments/thumbups".
struct GetClassNewsListInterface : RequestBaseInterface {
    // `pos` of the newest moment held (refreshing the top).
    std::optional<std::string> max_pos;
    // `pos` of the oldest moment held (loading older ones).
    std::optional<std::string> min_pos;
    std::optional<std::string> count;
    std::optional<std::string> moment_id;
    // "0" all, "1" to "4" one category.
    std::optional<std::string> label_type;
    std::optional<std::string> version = std::string(kListVersion);
    // Ids of moments held; sent as "ids[]" pairs.
    std::optional<std::vector<std::string>> ids;

    VQ_JSON_FIELDS_DERIVED(GetClassNewsListInterface, RequestBaseInterface, max_pos, min_pos, count, moment_id,
        label_type, version, ids)
};

// Parameters of DELETE "/vq/moments".
struct DeleteClassNewsInterface : RequestBaseInterface {
    std::optional<std::string> moment_id;

    VQ_JSON_FIELDS_DERIVED(DeleteClassNewsInterface, RequestBaseInterface, moment_id)
};

// Parameters of POST "/vq/moments/receipts": a notice read.
struct PostNoticeReadInterface : RequestBaseInterface {
    std::optional<std::string> creator_id;
    std::optional<std::string> moment_id;

    VQ_JSON_FIELDS_DERIVED(PostNoticeReadInterface, RequestBaseInterface, creator_id, moment_id)
};

}

#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One push message, as its payload's JSON carries it (numbers become their text).
struct GeTuiResultModel {
    std::optional<std::string> payload_id;
    // "1" class circle, "3" contact book, "4" family activities, "5" growth archive, "6" account,
    // "7" safety bus.
    std::optional<std::string> service_type;
    std::optional<std::string> operate_type;
    // The stored message's key.
    std::optional<std::string> item_id;
    std::optional<std::string> summary_content;
    std::optional<std::string> summary_cover;
    std::optional<std::string> operator_id;
    std::optional<std::string> operator_name;
    std::optional<std::string> operator_avatar;
    // The stored message's createdTime.
    std::optional<std::string> operated_at;
    std::optional<std::string> operator_content;
    // The stored message's position.
    std::optional<std::string> pos;
    std::optional<std::string> label;

    VQ_JSON_FIELDS(GeTuiResultModel, payload_id, service_type, operate_type, item_id, summary_content, summary_cover,
        operator_id, operator_name, operator_avatar, operated_at, operator_content, pos, label)
};

}

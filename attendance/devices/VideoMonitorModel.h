/*
 * Holds one camera record as plain data, with a field list that ties each member to its JSON key;
 * every member is optional, so an absent value can be told from an empty one.
 */
#pragma once

#include "platform/json/Json.h"
#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// One monitoring camera of "/vq/video_monitors". `status`: "1" online, "2" offline, "3" fault.
struct VideoMonitorModel {
    std::optional<std::string> _id;
    std::optional<std::string> school_id;
    std::optional<std::string> class_id;
    std::optional<std::string> remark;
    std::optional<std::string> device_id;
    std::optional<std::string> corp_id;
    std::optional<std::string> label;
    std::optional<std::string> cover;
    std::optional<std::string> live_url;
    std::optional<std::string> descriptions;
    // Kept as raw JSON, so whoever reads it has to check its shape first.
    std::optional<platform::Json> enable_options;
    std::optional<std::string> created_at;
    std::optional<std::string> display;
    std::optional<std::string> updated_at;
    std::optional<std::string> status;

    // A new member has to be listed here too, or it takes no part in the conversion;
    // `descriptions` is the one whose key differs from its name.
    VQ_JSON_FIELDS(VideoMonitorModel, _id, school_id, class_id, remark, device_id, corp_id, label, cover, live_url,
        (descriptions, "description"), enable_options, created_at, display, updated_at, status)
};

}

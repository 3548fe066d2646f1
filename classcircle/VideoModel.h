#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The video attachment of a moment.
struct VideoModel {
    std::optional<std::string> cover_url;
    std::optional<std::string> video_url;

    VQ_JSON_FIELDS(VideoModel, cover_url, video_url)
};

}

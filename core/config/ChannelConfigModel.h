#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The distribution channel (group `channel_configs`): "appstore" or "fir".
struct ChannelConfigModel {
    std::optional<std::string> channel;

    VQ_JSON_FIELDS(ChannelConfigModel, channel)
};

}

#pragma once

#include "core/config/EnvironmentConfigModel.h"
#include "core/net/RequestBaseResult.h"
#include "platform/json/JsonModel.h"

#include <optional>

namespace vq {

// The configuration reply: its status and the groups under "data" (absent when "data" is not a
// dictionary; a group the reply does not carry is absent too).
struct ConfigInfoResult : RequestBaseResult {
    std::optional<EnvironmentConfigModel::Groups> data;

    VQ_JSON_FIELDS_DERIVED(ConfigInfoResult, RequestBaseResult, data)
};

}

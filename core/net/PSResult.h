#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The stored picture of an upload reply: its image id and size.
struct PSResultInfo {
    std::optional<std::string> md5;
    double size = 0;

    VQ_JSON_FIELDS(PSResultInfo, md5, size)
};

// The image server's upload reply.
struct PSResult {
    bool ret = false;
    std::optional<PSResultInfo> info;
    double code = 0;
    std::optional<std::string> message;

    VQ_JSON_FIELDS(PSResult, ret, info, code, message)
};

}

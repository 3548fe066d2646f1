/*
 * Holds the four status texts of a reply, each optional, so that a code left out differs from an
 * empty one.
 */
#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// The status part of every reply envelope.
struct RequestBaseResult {
    std::optional<std::string> return_code;
    std::optional<std::string> error_code;
    std::optional<std::string> error_msg;
    std::optional<std::string> des_expired;

    VQ_JSON_FIELDS(RequestBaseResult, return_code, error_code, error_msg, des_expired)
};

}

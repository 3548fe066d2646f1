#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Password recovery: checks the SMS code.
// Its own fields only: no common parameters, never enciphered.
struct VerifyMessageInterface {
    std::optional<std::string> phone;
    std::optional<std::string> sms_code;

    VQ_JSON_FIELDS(VerifyMessageInterface, phone, sms_code)
};

}

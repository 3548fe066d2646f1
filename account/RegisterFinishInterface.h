#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Registration step 1: the SMS code; the reply carries the one-time token.
struct RegisterFinishInterface : RequestBaseInterface {
    std::optional<std::string> phone;
    std::optional<std::string> sms_code;

    VQ_JSON_FIELDS_DERIVED(RegisterFinishInterface, RequestBaseInterface, phone, sms_code)
};

}

#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Password recovery: is the phone number a known account?
struct VerifyPhoneInterface : RequestBaseInterface {
    std::optional<std::string> phone;

    VQ_JSON_FIELDS_DERIVED(VerifyPhoneInterface, RequestBaseInterface, phone)
};

}

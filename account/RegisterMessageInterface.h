#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Registration: asks for the SMS code, proving the picture code of this device.
struct RegisterMessageInterface : RequestBaseInterface {
    std::optional<std::string> phone;
    std::optional<std::string> client_code;
    std::optional<std::string> pic_code;

    VQ_JSON_FIELDS_DERIVED(RegisterMessageInterface, RequestBaseInterface, phone, client_code, pic_code)
};

}

#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Registration step 2: the new account's password; travels enciphered.
struct RegisterPasswordInterface : RequestBaseInterface {
    std::optional<std::string> phone;
    std::optional<std::string> token;
    std::optional<std::string> password;

    VQ_JSON_FIELDS_DERIVED(RegisterPasswordInterface, RequestBaseInterface, phone, token, password)
};

}

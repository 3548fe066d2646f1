#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// Sign-in with the phone number as user name; travels enciphered.
struct LoginInterface : RequestBaseInterface {
    std::optional<std::string> username;
    std::optional<std::string> password;

    VQ_JSON_FIELDS_DERIVED(LoginInterface, RequestBaseInterface, username, password)
};

}

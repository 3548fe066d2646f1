#pragma once

#include "core/net/RequestBaseInterface.h"

namespace vq {

// A password change: the old password and the new one, with the common parameters.
struct SettingInterface : RequestBaseInterface {
    std::optional<std::string> password;
    std::optional<std::string> passwordNew;

    VQ_JSON_FIELDS_DERIVED(SettingInterface, RequestBaseInterface, password, passwordNew)
};

}

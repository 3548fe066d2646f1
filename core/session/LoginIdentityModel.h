#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Who signed in: the sign-in reply's top-level members that the session keeps.
struct LoginIdentityModel {
    std::optional<std::string> access_token;
    std::optional<std::string> current_user_id;

    VQ_JSON_FIELDS(LoginIdentityModel, access_token, current_user_id)
};

}

#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Password recovery: asks for the SMS code with the picture step's token.
// Its own fields only: no common parameters, never enciphered.
struct MessageVerifiedInterface {
    std::optional<std::string> phone;
    std::optional<std::string> client_code;
    std::optional<std::string> token;

    VQ_JSON_FIELDS(MessageVerifiedInterface, phone, client_code, token)
};

}

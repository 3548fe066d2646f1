#pragma once

#include "platform/json/JsonModel.h"

#include <optional>
#include <string>

namespace vq {

// Password recovery: the picture code of this device.
// Its own fields only: no common parameters, never enciphered.
struct FindPasswordInterface {
    std::optional<std::string> client_code;
    std::optional<std::string> pic_code;

    VQ_JSON_FIELDS(FindPasswordInterface, client_code, pic_code)
};

}

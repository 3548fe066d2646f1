#pragma once

#include "core/net/RequestBaseInterface.h"

#include <optional>
#include <string>

namespace vq {

// Parameters of "/vq/moments/img": a class-circle photo the parent saved from the photo browser.
struct SaveImageInterface : RequestBaseInterface {
    // The photo's image-server id.
    std::optional<std::string> img_path;

    VQ_JSON_FIELDS_DERIVED(SaveImageInterface, RequestBaseInterface, img_path)
};

}

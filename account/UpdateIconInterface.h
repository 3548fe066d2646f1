#pragma once

#include "core/net/RequestBaseInterface.h"
#include "platform/graphics/Image.h"

#include <memory>

namespace vq {

// The child's new avatar: the image server's id of it, with the common parameters. The picture
// itself rides along for the upload and is never a request parameter.
struct UpdateIconInterface : RequestBaseInterface {
    std::optional<std::string> avatar;
    std::shared_ptr<const platform::Image> image;

    VQ_JSON_FIELDS_DERIVED(UpdateIconInterface, RequestBaseInterface, avatar)
};

}

#pragma once

#include "core/app/PublishMedia.h"
#include "core/net/SendCLassNewsImageModel.h"
#include "platform/foundation/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// The photo entries of a post made at `createTime`, in grid order: each photo reduced to fit
// 640 x 640, encoded as JPEG and written to "<createTime>/<index>.png" of the photo folder.
// Nothing when a photo gives no image (it left the album); no file is written then.
std::optional<std::vector<SendCLassNewsImageModel>> prepareImageEntries(const std::string& createTime,
    const std::vector<PublishMedia>& media, platform::Date now = platform::Date::now());

}

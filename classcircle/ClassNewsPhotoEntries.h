#pragma once

#include "core/net/SendCLassNewsImageModel.h"
#include "platform/foundation/Date.h"
#include "shell/PublishMedia.h"

#include <optional>
#include <string>
#include <vector>

namespace vq {

// Why a post's photos could not be prepared: the parent is told apart whether a photo left the
// album or the disk refused its file.
enum class PhotoEntriesFailure { None, PhotoGone, NotWritten };

// The photo entries of a post made at `createTime`, in grid order: each photo reduced to fit
// 640 x 640, encoded as JPEG and written to "<createTime>/<index>.png" of the photo folder.
// Nothing when a photo gives no image (it left the album; no file is written then) or a file
// cannot be written (the post's files are removed again); `why` says which.
std::optional<std::vector<SendCLassNewsImageModel>> prepareImageEntries(const std::string& createTime,
    const std::vector<PublishMedia>& media, PhotoEntriesFailure& why, platform::Date now = platform::Date::now());
std::optional<std::vector<SendCLassNewsImageModel>> prepareImageEntries(const std::string& createTime,
    const std::vector<PublishMedia>& media, platform::Date now = platform::Date::now());

}

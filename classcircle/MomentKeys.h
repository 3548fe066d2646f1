#pragma once

#include "classcircle/ClassNewsModel.h"
#include "platform/json/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

// The keys the feed restores from a cached moment.
extern const std::vector<std::string> kCachedMomentKeys;
// The keys a single-moment read takes from the server's object.
extern const std::vector<std::string> kFindOneMomentKeys;

// A record from a moment object, reading only `keys` (each thumbs-up only by its id, user,
// name and time).
std::shared_ptr<ClassNewsModel> recordFromKeys(const platform::Json& object, const std::vector<std::string>& keys);

}

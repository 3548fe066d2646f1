#pragma once

#include "platform/foundation/Date.h"

#include <optional>
#include <string>

namespace platform {

struct PhotoLocation {
    double latitude = 0;
    double longitude = 0;
};

// One photo of the album. The image itself is read from the file on demand (PhotoLibrary).
struct PhotoAsset {
    std::string id;
    std::string fileName;
    Date creationDate;
    std::optional<PhotoLocation> location;
};

}

#pragma once

#include <optional>
#include <string>

namespace vq {

// "<zimg_download_endpoint>/<image id>": where the lists of the contacts feature load avatars.
std::string imageServerAddress(const std::optional<std::string>& imageId);

}

#pragma once

#include "platform/graphics/DecodeTarget.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The images under the temporary image folder at `relativePath`: every image of a directory (in
// the order the file system lists them) or the one image of a file; what does not decode is
// left out, and a missing path gives an empty list.
std::vector<std::shared_ptr<const platform::Image>> loadTempClassNewsImages(const std::string& relativePath);

// For screens, which must not decode on the main thread: the first image loadTempClassNewsImages
// gives, decoded on the image decode queue into the pixels `target` needs. `done` runs on the main
// run loop, with nullptr when nothing loads (a file there that does not decode leaves a log line).
// Decodes are kept in the shared image cache's memory, where cachedTempClassNewsImage finds them.
void loadTempClassNewsImage(const std::string& relativePath, const platform::DecodeTarget& target,
                            std::function<void(std::shared_ptr<const platform::Image>)> done);
std::shared_ptr<const platform::Image> cachedTempClassNewsImage(const std::string& relativePath,
                                                                const platform::DecodeTarget& target);
// The size in points of that first image, read from its file's header without decoding it.
std::optional<platform::Size> tempClassNewsImageSize(const std::string& relativePath);

}

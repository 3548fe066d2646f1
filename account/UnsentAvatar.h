#pragma once

#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vq {

// The avatar a parent confirmed (完成 in the cropper) that the server has not taken yet, kept
// from that moment until it is taken or the parent is told it failed: one picture a child,
// "<root>/Library/UnsentAvatar/<child id>.png". A session that ends meanwhile leaves it, and the
// mine tab of that child's next session sends it again. An avatar sent twice is the same avatar:
// nothing is asked of the server first. Main thread.
class UnsentAvatar {
public:
    // False when it could not be written (or the child's id is no plain name).
    static bool keep(const std::string& child, const platform::Image& picture);
    static void forget(const std::string& child);
    // The child's kept avatar; none when there is none or it does not read (then it is dropped).
    static std::shared_ptr<const platform::Image> kept(const std::string& child);

    static std::filesystem::path folder();
};

}

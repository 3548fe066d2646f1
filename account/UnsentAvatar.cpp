/*
 * Stores one PNG per child below the sandbox root and reads or removes it by the child's id.
 * `keep`, `forget` and `kept` each test the id first, because it becomes part of a file path. The
 * direct filesystem calls take an `error_code`, so they report a failure there instead of throwing
 * it.
 */
#include "account/UnsentAvatar.h"

#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <string_view>

namespace vq {

namespace {

// A child's id names a file here only when it is a plain name: letters, digits, '-' and '_'.
bool isPlainName(const std::string& child)
{
    // Up to 63 characters pass. Dots and slashes do not, so an id like "../x" is refused.
    return !child.empty() && child.size() < 64 && std::all_of(child.begin(), child.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
}

std::filesystem::path pictureOf(const std::string& child)
{
    return UnsentAvatar::folder() / (child + ".png");
}

}

std::filesystem::path UnsentAvatar::folder()
{
    return platform::Sandbox::root() / "Library" / "UnsentAvatar";
}

bool UnsentAvatar::keep(const std::string& child, const platform::Image& picture)
{
    if (!isPlainName(child))
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder(), error);
    const auto png = picture.pngData();
    // A failed folder or an empty encoding stops before the write, leaving an earlier picture as
    // it was. The view borrows the bytes of `png` without copying them.
    return !error && !png.empty()
        && platform::files::writeAtomically(pictureOf(child), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void UnsentAvatar::forget(const std::string& child)
{
    if (!isPlainName(child))
        return;
    std::error_code error;
    std::filesystem::remove(pictureOf(child), error);
}

std::shared_ptr<const platform::Image> UnsentAvatar::kept(const std::string& child)
{
    std::error_code error;
    if (!isPlainName(child) || !std::filesystem::exists(pictureOf(child), error))
        return nullptr;
    auto picture = platform::Image::fromFile(pictureOf(child).string());
    if (!picture)
        forget(child);
    return picture;
}

}

/*
 * Looks up picture files under the temporary image folder and hands them out as decoded images or
 * as a size. The public functions here first pass their path through insideFolder, and a refused
 * path ends like one with nothing to load. loadTempClassNewsImages decodes on the calling thread,
 * while loadTempClassNewsImage decodes on the queue and stores the result under the key from
 * cacheKey. cachedTempClassNewsImage finds that result only because it builds the same key and
 * passes the same target.
 */
#include "classcircle/TempClassNewsImages.h"

#include "core/util/Helpers.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageHeader.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <sys/stat.h>

#include <filesystem>
#include <span>
#include <system_error>

namespace vq {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace temp_images {

// The path inside the temporary image folder: no absolute paths, no way up.
std::optional<fs::path> insideFolder(const std::string& relativePath)
{
    const fs::path relative(relativePath);
    if (relative.is_absolute())
        return std::nullopt;
    // Parts are compared whole, so "a/../b" is refused while a name such as "a..b" passes.
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    return fs::path(tempClassNewsImageFolder().string() + "/" + relativePath);
}

// The files loadTempClassNewsImages reads, in its order.
std::vector<fs::path> candidates(const fs::path& path)
{
    std::error_code error;
    // With an error code a missing path is simply no directory. It comes back as the one
    // candidate, and reading it then fails.
    if (!fs::is_directory(path, error))
        return {path};
    std::vector<fs::path> files;
    // An error while listing ends the loop, and the files found so far are kept.
    for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    return files;
}

// The cache key: the path as it is now, so a file written again is decoded again.
std::string cacheKey(const std::string& relativePath, const fs::path& path)
{
    struct stat info {};
    // An empty key tells the callers that nothing is there to load.
    if (::stat(path.c_str(), &info) != 0)
        return {};
    // "a/1.jpg" with 2048 bytes, changed at second 1700000000 and 5 nanoseconds, ends in
    // "a/1.jpg", a line break and "2048:1700000000.5".
    return "tempClassNewsSendImage/" + relativePath + '\n' + std::to_string(info.st_size) + ':'
        + std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
}

std::shared_ptr<const platform::Image> decodeFirst(const fs::path& path, const std::string& relativePath,
                                                   const platform::DecodeTarget& target)
{
    // Set only for a file that was read but did not decode. Files that cannot be read are passed
    // over without a log line, and so are bad ones when a later candidate decodes.
    bool refused = false;
    for (const auto& file : candidates(path)) {
        const auto bytes = platform::files::read(file);
        if (!bytes)
            continue;
        if (auto image = platform::Image::decode(
                std::span(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size()), 1, target))
            return image;
        refused = true;
    }
    if (refused)
        platform::Log::write("image: refused a picture that is damaged, of an unknown kind or too large: tempClassNewsSendImage/"
                             + relativePath);
    return nullptr;
}

}

std::vector<std::shared_ptr<const platform::Image>> loadTempClassNewsImages(const std::string& relativePath)
{
    std::vector<std::shared_ptr<const platform::Image>> images;
    const auto inside = temp_images::insideFolder(relativePath);
    if (!inside)
        return images;
    const fs::path& path = *inside;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            if (auto image = platform::Image::fromFile(it->path().string()))
                images.push_back(std::move(image));
        return images;
    }
    if (auto image = platform::Image::fromFile(path.string()))
        images.push_back(std::move(image));
    return images;
}

void loadTempClassNewsImage(const std::string& relativePath, const platform::DecodeTarget& target,
                            std::function<void(std::shared_ptr<const platform::Image>)> done)
{
    const auto path = temp_images::insideFolder(relativePath);
    const std::string key = path ? temp_images::cacheKey(relativePath, *path) : std::string();
    // Covers both a refused path and a failed stat. The answer is still posted to the main queue,
    // where callers expect `done`.
    if (key.empty()) {
        platform::dispatch::mainQueue().async([done = std::move(done)] {
            if (done)
                done(nullptr);
        });
        return;
    }
    // The key is taken before the decode. If the file is rewritten in between, the image lands
    // under the old key and the next lookup misses instead of returning a stale picture.
    platform::ui::ImageDecodeQueue::decode(
        [path = *path, relativePath, target, key] {
            auto image = temp_images::decodeFirst(path, relativePath, target);
            // A failed decode is not stored, so the next request tries the file again.
            if (image)
                platform::ui::ImageCache::sharedImageCache().storeImage(image, {}, key, false, target);
            return image;
        },
        std::move(done));
}

std::shared_ptr<const platform::Image> cachedTempClassNewsImage(const std::string& relativePath,
                                                                const platform::DecodeTarget& target)
{
    // The file's state is read again on each call, so a rewritten file misses until it has been
    // loaded again.
    const auto path = temp_images::insideFolder(relativePath);
    const std::string key = path ? temp_images::cacheKey(relativePath, *path) : std::string();
    return key.empty() ? nullptr : platform::ui::ImageCache::sharedImageCache().imageFromMemoryCache(key, target);
}

std::optional<platform::Size> tempClassNewsImageSize(const std::string& relativePath)
{
    const auto path = temp_images::insideFolder(relativePath);
    if (!path)
        return std::nullopt;
    // Files without a readable header are skipped. A header of 800 by 600 pixels gives Size{800,
    // 600}, with no scale applied.
    for (const auto& file : temp_images::candidates(*path)) {
        if (auto header = platform::ImageHeader::readFile(file))
            return platform::Size{double(header->width), double(header->height)};
    }
    return std::nullopt;
}

}

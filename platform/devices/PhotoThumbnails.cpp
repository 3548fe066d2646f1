/*
 * Makes thumbnails of picture files and keeps them in one process-wide, size-limited cache. A
 * lookup stats the file and builds a key from what it finds, so an edited picture misses and is
 * decoded afresh, while its old entry is left to be pushed out. A request runs on a worker, which
 * looks in the cache, decodes and cuts on a miss, stores the result and replies. One mutex guards
 * the cache and is not held during decoding.
 */
#include "platform/devices/PhotoThumbnails.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RecentlyUsed.h"
#include "platform/foundation/SequenceChecker.h"
#include "platform/graphics/ImageContext.h"
#include "platform/graphics/ScaledImageFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace platform {

namespace fs = std::filesystem;

// Named, not anonymous: the unity build joins this file with others.
namespace photo_thumbnails {

// Enough for a few screens of a picker's grid at scale 3.
constexpr std::size_t kBudgetBytes = 96u << 20;
// A second limit beside the bytes: a failed thumbnail costs little more than its key, so the byte
// budget alone would let a great many gather.
constexpr std::size_t kCapacity = 4096;

struct Kept {
    std::mutex mutex;
    // The cost is four bytes a pixel plus the key: a 300 x 300 thumbnail counts about 360,000
    // bytes, so some 279 of them fit the budget.
    RecentlyUsed<std::string, std::shared_ptr<const Image>> thumbnails{
        kCapacity, kBudgetBytes, [](const std::string& key, const std::shared_ptr<const Image>& image) {
            return key.size() + (image ? std::size_t(image->pixelWidth()) * std::size_t(image->pixelHeight()) * 4 : 0);
        }};
};

Kept& kept()
{
    static Kept instance;
    return instance;
}

// Rounds up so the decoded picture is not short of the area: 33.4 points at scale 3 is 100.2, so
// 101 pixels. The clamp comes before the cast because converting an out-of-range double to int is
// undefined; a non-finite size gives 0, which validSize() refuses.
int pixels(double points, double scale)
{
    const double n = std::ceil(points * scale);
    return std::isfinite(n) ? int(std::clamp(n, 0.0, double(Image::kMaxPixelSide))) : 0;
}

// The file's identity as it is now: its path, size, change time and the thumbnail's pixel size.
// Empty when the file cannot be read.
std::string keyFor(const fs::path& file, Size size, double scale)
{
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // The nanoseconds tell apart two writes of equal length within one second.
    return file.string() + '\n' + std::to_string(info.st_size) + ':' + std::to_string(info.st_mtim.tv_sec) + '.'
        + std::to_string(info.st_mtim.tv_nsec) + ':' + std::to_string(pixels(size.width, scale)) + 'x'
        + std::to_string(pixels(size.height, scale));
}

std::shared_ptr<const Image> cut(const std::shared_ptr<const Image>& picture, Size size, double scale)
{
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0)
        return nullptr;
    // The larger ratio makes the picture cover the area. A 4000 x 3000 picture cut to 100 x 100
    // takes 100 / 3000, is drawn about 133.3 x 100, and starts at x = -16.7, so both sides lose
    // the same amount.
    const double factor = std::max(size.width / picture->pixelWidth(), size.height / picture->pixelHeight());
    const Size drawn{picture->pixelWidth() * factor, picture->pixelHeight() * factor};
    ImageContext context(size, scale, true);
    context.drawImage(*picture, Rect((size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height));
    return std::move(context).takeImage();
}

std::shared_ptr<const Image> decodeAndKeep(const fs::path& file, const std::string& key, Size size, double scale)
{
    // A phone photo takes a worker's while to read, even reduced: a grid that waited here would freeze.
    VQ_DCHECK_NOT_ON_MAIN_THREAD();
    auto picture = ScaledImageFile::covering(file, pixels(size.width, scale), pixels(size.height, scale));
    auto thumbnail = cut(picture, size, scale);
    // Locked after the slow work, so lookups go on meanwhile; two threads that miss the same key
    // may both decode it.
    std::lock_guard lock(kept().mutex);
    // A null result is stored as well, so a file that did not decode is not tried again until its
    // key changes.
    kept().thumbnails.insert(key, thumbnail);
    return thumbnail;
}

bool validSize(Size size, double scale)
{
    return size.width > 0 && size.height > 0 && scale > 0 && pixels(size.width, scale) > 0 && pixels(size.height, scale) > 0;
}

}

std::optional<std::shared_ptr<const Image>> PhotoThumbnails::cached(const fs::path& file, Size size, double scale)
{
    // A bad size or an unreadable file answers with a null image inside the optional, not with
    // nullopt, so make() returns at once instead of decoding.
    if (!photo_thumbnails::validSize(size, scale))
        return std::shared_ptr<const Image>();
    const std::string key = photo_thumbnails::keyFor(file, size, scale);
    if (key.empty())
        return std::shared_ptr<const Image>();
    std::lock_guard lock(photo_thumbnails::kept().mutex);
    if (const auto* found = photo_thumbnails::kept().thumbnails.find(key))
        return *found;
    return std::nullopt;
}

std::shared_ptr<const Image> PhotoThumbnails::make(const fs::path& file, Size size, double scale)
{
    if (auto found = cached(file, size, scale))
        return *found;
    // The key is taken before the decode: if the file changes while it is being read, the result
    // stays under the old stamp and the next lookup misses.
    return photo_thumbnails::decodeAndKeep(file, photo_thumbnails::keyFor(file, size, scale), size, scale);
}

void PhotoThumbnails::request(const fs::path& file, Size size, double scale, Delivery done, std::function<bool()> wanted)
{
    // A thumbnail no longer wanted by the time a worker takes it is neither made nor handed back.
    using Made = std::optional<std::shared_ptr<const Image>>;
    dispatch::workThenReply<Made>(dispatch::globalQueue(),
        [file, size, scale, wanted = std::move(wanted)]() -> Made {
            if (wanted && !wanted())
                return std::nullopt;
            return make(file, size, scale);
        },
        [done = std::move(done)](Made thumbnail) {
            // An empty optional means the request was dropped; a null image inside it means the
            // decode failed, and that is delivered.
            if (thumbnail && done)
                done(*thumbnail);
        });
}

void PhotoThumbnails::clear()
{
    std::lock_guard lock(photo_thumbnails::kept().mutex);
    photo_thumbnails::kept().thumbnails.clear();
}

}

/*
 * Keeps decoded images in a memory tier and their encoded bytes as files, and looks in memory
 * before disk. The memory tier is a list in order of use plus an index from key to list positions;
 * both, with the running cost, change together under m_mutex. Queued file work runs on the serial
 * m_io queue, and asynchronous lookups pass the bytes they read to the shared decode queue. Each
 * successful disk decode goes through remember, which also enforces the memory limit. File access
 * and decoding happen outside the mutex, so they do not hold up memory lookups.
 */
#include "platform/ui/ImageCache.h"

#include "platform/crypto/Md5.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/ImageDecodeQueue.h"

#include <optional>
#include <span>

namespace platform::ui {

namespace {

// A cache file cut short (written without waiting for the disk, then the machine stopped) is
// refused, so it is removed and fetched again whole rather than shown half grey.
std::shared_ptr<const Image> decodeBytes(const std::string& bytes, const DecodeTarget& target)
{
    return Image::decode(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), 1, target,
        Image::Damaged::Refused);
}

// A cache file needs no wait for the disk: an unreadable one is removed and fetched again.
bool writeCacheFile(const std::filesystem::path& path, std::string_view bytes)
{
    return files::makeFolders(path.parent_path()) && files::writeAtomically(path, bytes, 0600, files::Flush::Later);
}

bool isCacheFile(const std::filesystem::directory_entry& entry)
{
    // The error_code overload makes an entry that cannot be examined count as no file instead of
    // throwing.
    std::error_code error;
    return entry.is_regular_file(error);
}

}

ImageCache& ImageCache::sharedImageCache()
{
    // Allocated once and not deleted, so the destructor's waiting does not run for it at exit.
    static ImageCache* cache = new ImageCache("default");
    return *cache;
}

ImageCache::ImageCache(std::string nameSpace, std::filesystem::path folder)
    : m_nameSpace(std::move(nameSpace))
    , m_folder(std::move(folder))
    , m_io(std::make_unique<dispatch::SerialQueue>("ImageCache.io"))
{
}

ImageCache::~ImageCache()
{
    // Reads first (they may hand a decode on), then the decodes that still need this cache.
    m_io.reset();
    m_decodes.wait();
}

std::filesystem::path ImageCache::diskCachePath() const
{
    if (!m_folder.empty())
        return m_folder;
    // Read from the sandbox each time: its root changes between tests and between users.
    return Sandbox::caches() / "ImageCache" / m_nameSpace;
}

std::filesystem::path ImageCache::cachePathForKey(const std::string& key) const
{
    return diskCachePath() / crypto::md5Hex(key);
}

void ImageCache::storeImage(std::shared_ptr<const Image> image, std::shared_ptr<const std::string> bytes,
                            const std::string& key, bool toDisk, const DecodeTarget& target)
{
    if (key.empty())
        return;
    // The two tiers are filled independently: an image without bytes stays in memory only, and
    // bytes without an image go only to disk.
    if (image)
        remember(key, target, image);
    if (!toDisk || !bytes || bytes->empty())
        return;
    // The path is worked out before queueing, so the sandbox root at the time of the call decides
    // where the file goes.
    const auto path = cachePathForKey(key);
    m_io->async([path, bytes = std::move(bytes)] { writeCacheFile(path, *bytes); });
}

bool ImageCache::storeImageDataToDisk(const std::string& bytes, const std::string& key)
{
    if (key.empty())
        return false;
    // Bypasses m_io, so this write has no set order against writes already queued there.
    return writeCacheFile(cachePathForKey(key), bytes);
}

std::shared_ptr<const Image> ImageCache::imageFromMemoryCache(const std::string& key, const DecodeTarget& target) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_index.find(key);
    if (found == m_index.end())
        return nullptr;
    std::optional<Position> best;
    for (const auto& position : found->second) {
        if (!target.isServedBy(position->target))
            continue;
        // Among the decodes that serve the target the cheapest wins: of 200 by 200 (160,000 bytes)
        // and 1000 by 1000 (4,000,000), the first is returned if it is large enough.
        if (!best || costOf(*position->image) < costOf(*(*best)->image))
            best = position;
    }
    if (!best)
        return nullptr;
    // Marks the entry as most recently used. Splicing relinks the node without invalidating
    // iterators, so the positions in m_index stay valid.
    m_order.splice(m_order.begin(), m_order, *best);
    return (*best)->image;
}

std::shared_ptr<const Image> ImageCache::imageFromDiskCache(const std::string& key, const DecodeTarget& target)
{
    // The lock is released again before the file is read. Two threads that both miss may each
    // decode; the later remember then replaces the earlier entry for the same target.
    if (auto image = imageFromMemoryCache(key, target))
        return image;
    if (key.empty())
        return nullptr;
    const auto path = cachePathForKey(key);
    const auto bytes = files::read(path);
    if (!bytes)
        return nullptr;
    auto image = decodeBytes(*bytes, target);
    if (!image) {
        std::error_code error;
        std::filesystem::remove(path, error);
        return nullptr;
    }
    remember(key, target, image);
    return image;
}

void ImageCache::queryDiskCache(const std::string& key, QueryDone done)
{
    queryDiskCache(key, DecodeTarget::whole(), std::move(done));
}

void ImageCache::queryDiskCache(const std::string& key, const DecodeTarget& target, QueryDone done)
{
    if (auto image = imageFromMemoryCache(key, target)) {
        // Even a memory hit is handed to the main queue, so both outcomes reach the caller by the
        // same route.
        dispatch::mainQueue().async([done = std::move(done), image] { done(image, CacheType::Memory); });
        return;
    }
    // Read on the cache's own queue, so a miss never waits behind the pictures being decoded.
    m_io->async([this, key, target, done = std::move(done)]() mutable {
        const auto path = cachePathForKey(key);
        auto bytes = files::read(path);
        if (!bytes) {
            dispatch::mainQueue().async([done = std::move(done)] { done(nullptr, CacheType::None); });
            return;
        }
        // The group holds the cache for as long as the decode uses it.
        m_decodes.enter();
        dispatch::workThenReply<std::shared_ptr<const Image>>(ImageDecodeQueue::shared(),
            [this, key, target, path, bytes = std::move(*bytes)] {
                auto image = decodeBytes(bytes, target);
                if (image) {
                    remember(key, target, image);
                } else {
                    std::error_code error;
                    std::filesystem::remove(path, error);
                }
                // Comes after the last use of this: once the group is empty the destructor may
                // finish. The reply below therefore captures only done.
                m_decodes.leave();
                return image;
            },
            [done = std::move(done)](std::shared_ptr<const Image> image) { done(image, image ? CacheType::Disk : CacheType::None); });
    });
}

bool ImageCache::diskImageExists(const std::string& key) const
{
    std::error_code error;
    return !key.empty() && std::filesystem::is_regular_file(cachePathForKey(key), error);
}

void ImageCache::removeImage(const std::string& key, bool fromDisk)
{
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_index.find(key);
        if (found != m_index.end()) {
            // Walks a copy, because forget removes positions from the indexed vector and erases
            // the map entry with the last one.
            for (const auto& position : std::vector(found->second))
                forget(position);
        }
    }
    if (fromDisk && !key.empty()) {
        std::error_code error;
        std::filesystem::remove(cachePathForKey(key), error);
    }
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    // List and index must be emptied together, since the index holds iterators into the list.
    // Images that callers still hold live on through their shared pointers.
    m_order.clear();
    m_index.clear();
    m_cost = 0;
}

void ImageCache::clearDisk()
{
    // Writes already queued land first, so none of them survives the clearing.
    m_io->sync([this] {
        std::error_code error;
        const auto folder = diskCachePath();
        // A folder that does not exist yet sets the error and yields no entries, so clearing it
        // does nothing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            std::filesystem::remove_all(entry.path(), error);
    });
}

std::uintmax_t ImageCache::getSize() const
{
    std::uintmax_t size = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(diskCachePath(), error)) {
        if (isCacheFile(entry))
            size += entry.file_size(error);
    }
    return size;
}

std::size_t ImageCache::getDiskCount() const
{
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(diskCachePath(), error))
        count += isCacheFile(entry) ? 1 : 0;
    return count;
}

void ImageCache::setMaxMemoryCost(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_maxMemoryCost = bytes;
    // A lowered limit takes effect at once, not at the next store.
    evict();
}

std::size_t ImageCache::memoryCost() const
{
    std::lock_guard lock(m_mutex);
    return m_cost;
}

void ImageCache::remember(const std::string& key, const DecodeTarget& target, std::shared_ptr<const Image> image)
{
    std::lock_guard lock(m_mutex);
    if (const auto found = m_index.find(key); found != m_index.end()) {
        // Replaces only the decode for the same target, so its cost is not counted twice; decodes
        // of the key for other targets stay.
        for (const auto& position : std::vector(found->second)) {
            if (position->target == target)
                forget(position);
        }
    }
    // Must be added before the image is moved into the entry on the next line.
    m_cost += costOf(*image);
    m_order.push_front(Entry{key, target, std::move(image)});
    m_index[key].push_back(m_order.begin());
    evict();
}

// The caller must hold m_mutex. The list node is erased last, because its image and key are read
// until then.
void ImageCache::forget(Position position)
{
    m_cost -= costOf(*position->image);
    auto& decodes = m_index[position->key];
    std::erase(decodes, position);
    if (decodes.empty())
        m_index.erase(position->key);
    m_order.erase(position);
}

void ImageCache::evict()
{
    // The newest image stays even when it alone is over the limit.
    while (m_cost > m_maxMemoryCost && m_order.size() > 1)
        forget(std::prev(m_order.end()));
}

std::size_t ImageCache::costOf(const Image& image)
{
    // Counts four bytes a pixel, whatever the encoded size. Widening before multiplying keeps a
    // large picture's product from being computed in a narrower type.
    return std::size_t(image.pixelWidth()) * std::size_t(image.pixelHeight()) * 4;
}

}

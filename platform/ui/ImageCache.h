#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui {

// Downloaded images by key (the address text): decoded in a memory tier, bounded in decoded bytes
// and holding each key at the decode targets it was asked for, their bytes in a disk tier under
// the sandbox's caches. A lookup is served only by a decode with the pixels its target needs (a
// thumbnail's decode never stands in for a full-screen one). A key's file is named by the MD5 of the key, so nothing a
// server sends ever names a file. Memory and disk calls are thread-safe; completions run on the
// main run loop.
class ImageCache {
public:
    enum class CacheType { None, Memory, Disk };
    using QueryDone = std::function<void(std::shared_ptr<const Image>, CacheType)>;

    static ImageCache& sharedImageCache();

    // The disk tier lives in <caches>/ImageCache/<nameSpace>, or in `folder` when one is given.
    explicit ImageCache(std::string nameSpace, std::filesystem::path folder = {});
    ~ImageCache();

    // The bytes (none: memory only) are written to the disk tier on its own queue, which lets them go.
    void storeImage(std::shared_ptr<const Image> image, std::shared_ptr<const std::string> bytes, const std::string& key,
                    bool toDisk = true, const DecodeTarget& target = DecodeTarget::whole());
    // Writes the bytes at once, on the calling thread; false when the file cannot be written.
    bool storeImageDataToDisk(const std::string& bytes, const std::string& key);

    // The smallest decode of the key that serves the target.
    std::shared_ptr<const Image> imageFromMemoryCache(const std::string& key,
                                                      const DecodeTarget& target = DecodeTarget::whole()) const;
    // Memory first, then the disk (decoded on the calling thread and kept in memory). A file that
    // no longer decodes whole (files are written without waiting for the disk, and a machine that
    // stops may leave one empty or cut short) is removed, so the next load fetches the image again.
    std::shared_ptr<const Image> imageFromDiskCache(const std::string& key, const DecodeTarget& target = DecodeTarget::whole());
    // Memory at once; else the disk, decoded on the image decode queue. `done` runs on the main run loop.
    void queryDiskCache(const std::string& key, QueryDone done);
    void queryDiskCache(const std::string& key, const DecodeTarget& target, QueryDone done);
    bool diskImageExists(const std::string& key) const;

    void removeImage(const std::string& key, bool fromDisk = true);
    void clearMemory();
    void clearDisk();

    // Bytes and number of the files directly inside the disk folder.
    std::uintmax_t getSize() const;
    std::size_t getDiskCount() const;

    std::filesystem::path diskCachePath() const;
    std::filesystem::path cachePathForKey(const std::string& key) const;

    // The memory tier's limit in decoded bytes; least recently used images leave first.
    std::size_t maxMemoryCost() const { return m_maxMemoryCost; }
    void setMaxMemoryCost(std::size_t bytes);
    std::size_t memoryCost() const;

private:
    struct Entry {
        std::string key;
        DecodeTarget target;
        std::shared_ptr<const Image> image;
    };
    using Position = std::list<Entry>::iterator;

    void remember(const std::string& key, const DecodeTarget& target, std::shared_ptr<const Image> image);
    void forget(Position);
    void evict();
    static std::size_t costOf(const Image&);

    std::string m_nameSpace;
    std::filesystem::path m_folder;
    // 32 MiB: a few screens of feed photos; a feed of large photos scrolled through holds its
    // encoded replies beside it, and the disk tier serves the rest.
    std::size_t m_maxMemoryCost = 32u << 20;

    mutable std::mutex m_mutex;
    mutable std::list<Entry> m_order;  // most recently used first
    std::unordered_map<std::string, std::vector<Position>> m_index;  // each key's decodes
    std::size_t m_cost = 0;
    std::unique_ptr<dispatch::SerialQueue> m_io;
    dispatch::Group m_decodes;
};

}

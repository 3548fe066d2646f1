#pragma once

#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageDownloader.h"
#include "platform/ui/WebImageOperation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::ui {

// Loads images by address: from the cache when it has them, else through the downloader, and
// keeps what it downloaded in both tiers. Main thread.
class WebImageManager {
public:
    enum Options : unsigned {
        // Try again an address whose download failed before (without it such an address fails at once).
        RetryFailed = 1u << 0,
        // A background fetch that must not hold up what is on screen.
        LowPriority = 1u << 1,
        // Keep the image in memory only.
        CacheMemoryOnly = 1u << 2,
        // Fetch from the server on every load instead of serving the cached copy (for addresses
        // whose image changes while the address stays); the cached copy is given only when that
        // fetch fails.
        RefreshCached = 1u << 3,
        // With RetryFailed: a picture refused as undecodable or too large still fails at once, for
        // the session (its address brings the same bytes again), without a request or a log line.
        KeepRefusals = 1u << 4,
    };
    using Progress = ImageDownloader::Progress;
    // Runs on the main run loop: at once, before loadImage returns, for a memory hit, a missing
    // address and an address that failed before. The image is null on failure; the error says why.
    using Completed = std::function<void(std::shared_ptr<const Image>, const std::optional<HttpError>&,
                                         ImageCache::CacheType, const std::string& url)>;

    static WebImageManager& sharedManager();
    WebImageManager(ImageCache& cache, ImageDownloader& downloader);

    // Decoded into the pixels the target needs, off the main thread; the cache serves only a decode
    // that has them.
    std::shared_ptr<WebImageOperation> loadImage(const std::string& url, unsigned options, const DecodeTarget& target,
                                                 Progress progress, Completed completed);
    // The whole picture (within Image's bound): for a caller that shows no view of it.
    std::shared_ptr<WebImageOperation> loadImage(const std::string& url, unsigned options, Progress progress,
                                                 Completed completed);
    // Completes with the address's picture when a load of it brings it (decoded as that load asked),
    // at once when the memory cache holds the target's decode; it never fetches or decodes the
    // picture itself, nor fails. Cancelling the operation ends the wait. For a caller that needs
    // the picture only once something shows it (the size of a row's photo).
    std::shared_ptr<WebImageOperation> followImage(const std::string& url, const DecodeTarget& target, Completed completed);
    // Downloads into the cache without a view and without a completion, decoded to cover the screen
    // (what a full-screen view of it takes at most).
    void prefetch(const std::string& url, unsigned options = RetryFailed | LowPriority);

    // The cache key of an address: the address text.
    static std::string cacheKeyForURL(const std::string& url) { return url; }
    bool isFailedURL(const std::string& url) const;
    bool isRefusedURL(const std::string& url) const;
    bool diskImageExistsForURL(const std::string& url) const;

    ImageCache& imageCache() { return m_cache; }
    ImageDownloader& imageDownloader() { return m_downloader; }

private:
    void download(const std::string& url, unsigned options, const DecodeTarget& target, std::shared_ptr<const Image> cached,
                  const std::shared_ptr<WebImageOperation>& operation, Progress progress, Completed completed);
    void noteFailure(const std::string& url, const HttpError& error);
    // A load brought the picture: its followers have it.
    void brought(const std::string& url, const std::shared_ptr<const Image>& image);
    void unfollow(const std::string& url, std::uint64_t follower);

    struct Follower {
        std::uint64_t identifier;
        Completed completed;
    };

    ImageCache& m_cache;
    ImageDownloader& m_downloader;
    mutable std::mutex m_mutex;
    std::set<std::string> m_failedURLs;
    std::set<std::string> m_refusedURLs;
    // Main thread.
    std::map<std::string, std::vector<Follower>> m_followers;
    std::uint64_t m_nextFollower = 1;
};

}

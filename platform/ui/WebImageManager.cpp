/*
 * Serves images by address, normally trying the memory cache, then a download already running,
 * then the disk cache, then a new download. A load's result goes back through its completion, and
 * a picture from disk or network is then passed to the followers waiting for the same address.
 * Failures worth remembering are kept in two sets guarded by a mutex, which later loads consult
 * before the cache unless their options lift the check. The followers' map has no lock and belongs
 * to the main thread. Callbacks hold a bare pointer to the manager, so it has to outlive the work
 * it starts.
 */
#include "platform/ui/WebImageManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"

#include <utility>

namespace platform::ui {

namespace {

// The first failure's own error is not kept, so a repeated load reports BadURL whatever went wrong
// then.
HttpError failedBefore()
{
    HttpError error;
    error.code = HttpError::Code::BadURL;
    error.description = "the image failed before";
    return error;
}

HttpError refusedBefore()
{
    HttpError error;
    error.code = HttpError::Code::CannotDecodeContent;
    error.description = "the picture was refused before";
    return error;
}

// The picture itself was refused: its address brings the same bytes again.
bool isRefusal(HttpError::Code code)
{
    return code == HttpError::Code::CannotDecodeContent || code == HttpError::Code::DataLengthExceedsMaximum;
}

// Failures that say nothing about the address: those may succeed next time without asking.
bool isPassing(HttpError::Code code)
{
    return code == HttpError::Code::Cancelled || code == HttpError::Code::TimedOut
        || code == HttpError::Code::NetworkConnectionLost || code == HttpError::Code::CannotConnectToHost
        || code == HttpError::Code::CannotFindHost;
}

// What a follower holds: cancelling it ends the wait.
class FollowTask final : public HttpTask {
public:
    FollowTask(std::uint64_t identifier, std::function<void()> unfollow)
        : HttpTask(identifier)
        , m_unfollow(std::move(unfollow))
    {
    }

    void cancel() override
    {
        // The callback is moved out before it runs, so a second cancel, even one made from inside
        // the call, finds it empty and does nothing.
        if (auto unfollow = std::exchange(m_unfollow, {}))
            unfollow();
    }

private:
    std::function<void()> m_unfollow;
};

}

WebImageManager& WebImageManager::sharedManager()
{
    // Allocated once and not deleted, so callbacks that captured the manager still find it while
    // the process shuts down.
    static WebImageManager* manager
        = new WebImageManager(ImageCache::sharedImageCache(), ImageDownloader::sharedDownloader());
    return *manager;
}

WebImageManager::WebImageManager(ImageCache& cache, ImageDownloader& downloader)
    : m_cache(cache)
    , m_downloader(downloader)
{
}

bool WebImageManager::isFailedURL(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    return m_failedURLs.count(url) > 0;
}

bool WebImageManager::isRefusedURL(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    return m_refusedURLs.count(url) > 0;
}

bool WebImageManager::diskImageExistsForURL(const std::string& url) const
{
    return m_cache.diskImageExists(cacheKeyForURL(url));
}

std::shared_ptr<WebImageOperation> WebImageManager::loadImage(const std::string& url, unsigned options,
                                                              Progress progress, Completed completed)
{
    return loadImage(url, options, DecodeTarget::whole(), std::move(progress), std::move(completed));
}

std::shared_ptr<WebImageOperation> WebImageManager::loadImage(const std::string& url, unsigned options,
                                                              const DecodeTarget& target, Progress progress,
                                                              Completed completed)
{
    auto operation = std::make_shared<WebImageOperation>();
    // Calling an empty std::function throws; with this empty lambda in its place the later paths
    // need no test, as when prefetch passes no completion.
    if (!completed)
        completed = [](auto&&...) {};
    // RetryFailed lifts this check but not the next: with RetryFailed | KeepRefusals (1 + 16 = 17)
    // an address that failed for another reason goes on, while a refused one stops below. Without
    // RetryFailed a refused address stops here already, since noteFailure puts it in both sets.
    if (url.empty() || (!(options & RetryFailed) && isFailedURL(url))) {
        const HttpError error = url.empty() ? HttpError{HttpError::Code::BadURL, 0, {}, "no address"} : failedBefore();
        completed(nullptr, error, ImageCache::CacheType::None, url);
        return operation;
    }
    // RefreshCached passes over remembered refusals, because the address may bring other bytes by
    // now.
    if ((options & KeepRefusals) && !(options & RefreshCached) && isRefusedURL(url)) {
        completed(nullptr, refusedBefore(), ImageCache::CacheType::None, url);
        return operation;
    }
    const std::string key = cacheKeyForURL(url);
    if (!(options & RefreshCached)) {
        if (auto image = m_cache.imageFromMemoryCache(key, target)) {
            completed(image, std::nullopt, ImageCache::CacheType::Memory, url);
            return operation;
        }
    }
    // A picture already on its way is joined at once: looking on disk first would take turns, and a
    // row laid out again would let its request go and fetch the picture afresh.
    if (!(options & RefreshCached) && m_downloader.isRequested(url)) {
        // No cached copy goes along, so if this download fails the completion gets a null image.
        download(url, options, target, nullptr, operation, std::move(progress), std::move(completed));
        return operation;
    }
    // The operation has no task until a download starts, so a cancel made during the disk query
    // just sets the flag; the callback therefore holds the operation and tests it first. With
    // RefreshCached the query still runs, but its image is kept back as the fallback for a failed
    // fetch.
    m_cache.queryDiskCache(key, target, [this, url, options, target, operation, progress = std::move(progress),
                                    completed](std::shared_ptr<const Image> image, ImageCache::CacheType type) mutable {
        if (operation->isCancelled())
            return;
        if (image && !(options & RefreshCached)) {
            completed(image, std::nullopt, type, url);
            brought(url, image);
            return;
        }
        // Another load of it may have been refused while this one looked on disk.
        if ((options & KeepRefusals) && !(options & RefreshCached) && isRefusedURL(url)) {
            completed(nullptr, refusedBefore(), ImageCache::CacheType::None, url);
            return;
        }
        download(url, options, target, image, operation, std::move(progress), std::move(completed));
    });
    return operation;
}

std::shared_ptr<WebImageOperation> WebImageManager::followImage(const std::string& url, const DecodeTarget& target,
                                                                Completed completed)
{
    auto operation = std::make_shared<WebImageOperation>();
    if (url.empty() || !completed)
        return operation;
    if (auto image = m_cache.imageFromMemoryCache(cacheKeyForURL(url), target)) {
        completed(image, std::nullopt, ImageCache::CacheType::Memory, url);
        return operation;
    }
    // Each wait has its own number, so cancelling one leaves the others on the same address,
    // including one begun later by the same caller.
    const std::uint64_t identifier = m_nextFollower++;
    m_followers[url].push_back({identifier, std::move(completed)});
    operation->setDownloadTask(std::make_shared<FollowTask>(identifier, [this, url, identifier] { unfollow(url, identifier); }));
    return operation;
}

// Calls the followers in the order they joined, once for each wait. The type they get is None even
// when the picture came from disk.
void WebImageManager::brought(const std::string& url, const std::shared_ptr<const Image>& image)
{
    const auto found = m_followers.find(url);
    if (found == m_followers.end())
        return;
    // Taken first: a follower may follow again from its completion.
    auto followers = std::move(found->second);
    m_followers.erase(found);
    for (const auto& follower : followers)
        follower.completed(image, std::nullopt, ImageCache::CacheType::None, url);
}

void WebImageManager::unfollow(const std::string& url, std::uint64_t follower)
{
    // No entry means the picture was already brought, and a late cancel has nothing to undo.
    const auto found = m_followers.find(url);
    if (found == m_followers.end())
        return;
    std::erase_if(found->second, [&](const Follower& one) { return one.identifier == follower; });
    if (found->second.empty())
        m_followers.erase(found);
}

void WebImageManager::prefetch(const std::string& url, unsigned options)
{
    const auto screen = DecodeTarget::forView(Screen::main().size(), Screen::main().scale(), DecodeTarget::Fit::Cover);
    loadImage(url, options, screen, {}, {});
}

void WebImageManager::download(const std::string& url, unsigned options, const DecodeTarget& target,
                               std::shared_ptr<const Image> cached,
                               const std::shared_ptr<WebImageOperation>& operation, Progress progress,
                               Completed completed)
{
    // Progress holds the operation weakly and treats a vanished one as cancelled.
    std::weak_ptr<WebImageOperation> weak = operation;
    auto reportProgress = [weak, progress = std::move(progress)](long long received, long long expected) {
        auto live = weak.lock();
        if (progress && live && !live->isCancelled())
            progress(received, expected);
    };
    auto task = m_downloader.downloadImage(url, target, std::move(reportProgress),
        [this, url, options, target, cached, operation, completed](std::shared_ptr<const Image> image,
            std::shared_ptr<const std::string> bytes, const std::optional<HttpError>& error) {
            // A cancelled load neither marks the address nor stores the picture here, and
            // followers go on waiting for another load.
            if (operation->isCancelled())
                return;
            if (error) {
                noteFailure(url, *error);
                // The cached copy is set just for a RefreshCached load that found one. The error
                // still goes with it, so a completion can receive an image and an error together.
                completed(cached, error, cached ? ImageCache::CacheType::Disk : ImageCache::CacheType::None, url);
                return;
            }
            {
                // The lock ends with this block: a completion may start another load, whose
                // isFailedURL takes the same non-recursive mutex.
                std::lock_guard lock(m_mutex);
                m_failedURLs.erase(url);
                m_refusedURLs.erase(url);
            }
            m_cache.storeImage(image, std::move(bytes), cacheKeyForURL(url), !(options & CacheMemoryOnly), target);
            completed(image, std::nullopt, ImageCache::CacheType::None, url);
            // Followers are served even if the completion above has cancelled this operation.
            brought(url, image);
        });
    operation->setDownloadTask(std::move(task));
}

void WebImageManager::noteFailure(const std::string& url, const HttpError& error)
{
    // A passing failure leaves no mark, so the next load asks again even without RetryFailed.
    // Other failures stay in the set until a download of the address succeeds.
    if (isPassing(error.code))
        return;
    std::lock_guard lock(m_mutex);
    m_failedURLs.insert(url);
    if (isRefusal(error.code))
        m_refusedURLs.insert(url);
}

}

#include "platform/ui/WebImageManager.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/Screen.h"

namespace platform::ui {

namespace {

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

}

WebImageManager& WebImageManager::sharedManager()
{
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
    if (!completed)
        completed = [](auto&&...) {};
    if (url.empty() || (!(options & RetryFailed) && isFailedURL(url))) {
        const HttpError error = url.empty() ? HttpError{HttpError::Code::BadURL, 0, {}, "no address"} : failedBefore();
        completed(nullptr, error, ImageCache::CacheType::None, url);
        return operation;
    }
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
    m_cache.queryDiskCache(key, target, [this, url, options, target, operation, progress = std::move(progress),
                                    completed](std::shared_ptr<const Image> image, ImageCache::CacheType type) mutable {
        if (operation->isCancelled())
            return;
        if (image && !(options & RefreshCached)) {
            completed(image, std::nullopt, type, url);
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
    std::weak_ptr<WebImageOperation> weak = operation;
    auto reportProgress = [weak, progress = std::move(progress)](long long received, long long expected) {
        auto live = weak.lock();
        if (progress && live && !live->isCancelled())
            progress(received, expected);
    };
    auto task = m_downloader.downloadImage(url, target, std::move(reportProgress),
        [this, url, options, target, cached, operation, completed](std::shared_ptr<const Image> image,
            std::shared_ptr<const std::string> bytes, const std::optional<HttpError>& error) {
            if (operation->isCancelled())
                return;
            if (error) {
                noteFailure(url, *error);
                completed(cached, error, cached ? ImageCache::CacheType::Disk : ImageCache::CacheType::None, url);
                return;
            }
            {
                std::lock_guard lock(m_mutex);
                m_failedURLs.erase(url);
                m_refusedURLs.erase(url);
            }
            m_cache.storeImage(image, std::move(bytes), cacheKeyForURL(url), !(options & CacheMemoryOnly), target);
            completed(image, std::nullopt, ImageCache::CacheType::None, url);
        });
    operation->setDownloadTask(std::move(task));
}

void WebImageManager::noteFailure(const std::string& url, const HttpError& error)
{
    if (isPassing(error.code))
        return;
    std::lock_guard lock(m_mutex);
    m_failedURLs.insert(url);
    if (isRefusal(error.code))
        m_refusedURLs.insert(url);
}

}

#include "platform/ui/ImageDownloader.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <span>

namespace platform::ui {

namespace {

bool isHttpAddress(const std::string& url)
{
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

HttpError errorWith(HttpError::Code code, std::string description, long status = 0)
{
    HttpError error;
    error.code = code;
    error.status = status;
    error.description = std::move(description);
    return error;
}

// What one download of a shared request holds: cancelling it withdraws that download alone.
class SharedDownloadTask final : public HttpTask {
public:
    SharedDownloadTask(std::uint64_t identifier, std::function<void()> withdraw)
        : HttpTask(identifier)
        , m_withdraw(std::move(withdraw))
    {
    }

    void cancel() override
    {
        if (auto withdraw = std::exchange(m_withdraw, {}))
            withdraw();
    }

private:
    std::function<void()> m_withdraw;
};

}

ImageDownloader& ImageDownloader::sharedDownloader()
{
    static ImageDownloader* downloader = new ImageDownloader();
    return *downloader;
}

std::shared_ptr<HttpTask> ImageDownloader::downloadImage(const std::string& url, Progress progress, Completed completed)
{
    if (!isHttpAddress(url)) {
        dispatch::mainQueue().async([completed = std::move(completed)] {
            completed(nullptr, {}, errorWith(HttpError::Code::BadURL, "not an http address"));
        });
        return nullptr;
    }
    auto& request = m_inFlight[url];
    if (!request)
        request = startRequest(url);
    auto waiter = std::make_shared<Waiter>(Waiter{std::move(progress), std::move(completed)});
    request->waiters.push_back(waiter);
    std::weak_ptr<Request> weakRequest = request;
    std::weak_ptr<Waiter> weakWaiter = waiter;
    return std::make_shared<SharedDownloadTask>(request->task->taskIdentifier(), [this, url, weakRequest, weakWaiter] {
        auto live = weakRequest.lock();
        auto own = weakWaiter.lock();
        if (live && own)
            withdraw(url, live, own);
    });
}

std::shared_ptr<ImageDownloader::Request> ImageDownloader::startRequest(const std::string& url)
{
    auto request = std::make_shared<Request>();
    std::weak_ptr<Request> weak = request;
    HttpRequest http;
    http.url = url;
    http.timeoutSeconds = m_timeout;
    http.replyKind = HttpRequest::ReplyKind::Media;
    http.setHeader("Accept", "image/*;q=0.8");
    request->task = HttpClient::shared().start(std::move(http),
        [this, url, weak](const HttpResponse& response, const std::optional<HttpError>& error) {
            if (auto live = weak.lock())
                finish(url, live, response, error);
        },
        [weak](long long received, long long expected) {
            auto live = weak.lock();
            if (!live)
                return;
            for (const auto& waiter : std::vector(live->waiters))
                if (waiter->progress)
                    waiter->progress(received, expected);
        });
    return request;
}

void ImageDownloader::finish(const std::string& url, const std::shared_ptr<Request>& request, const HttpResponse& response,
                             const std::optional<HttpError>& error)
{
    // Gone from the table first, so a waiter that asks again from its completion starts afresh.
    if (auto it = m_inFlight.find(url); it != m_inFlight.end() && it->second == request)
        m_inFlight.erase(it);
    std::shared_ptr<const Image> image;
    std::optional<HttpError> failure = error;
    if (!failure && !response.isSuccessStatus())
        failure = errorWith(HttpError::Code::BadServerResponse, "image request refused", response.status);
    if (!failure) {
        const auto& body = response.body;
        image = Image::decode(std::span(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
        if (!image)
            failure = errorWith(HttpError::Code::CannotDecodeContent, "not a decodable image", response.status);
    }
    // One at a time from the front: a completion may still withdraw a waiter behind it.
    while (!request->waiters.empty()) {
        auto waiter = request->waiters.front();
        request->waiters.erase(request->waiters.begin());
        if (failure)
            waiter->completed(nullptr, {}, failure);
        else
            waiter->completed(image, response.body, std::nullopt);
    }
}

void ImageDownloader::withdraw(const std::string& url, const std::shared_ptr<Request>& request, const std::shared_ptr<Waiter>& waiter)
{
    auto& waiters = request->waiters;
    auto it = std::find(waiters.begin(), waiters.end(), waiter);
    if (it == waiters.end())
        return;
    waiters.erase(it);
    dispatch::mainQueue().async([completed = waiter->completed] {
        completed(nullptr, {}, errorWith(HttpError::Code::Cancelled, "cancelled"));
    });
    if (!waiters.empty())
        return;
    if (auto found = m_inFlight.find(url); found != m_inFlight.end() && found->second == request)
        m_inFlight.erase(found);
    request->task->cancel();
}

}

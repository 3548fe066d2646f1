#include "platform/ui/ImageDownloader.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ImageDecodeQueue.h"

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

// The address as a log line may name it: without its query, and cut where a server made it long.
std::string addressForLog(const std::string& url)
{
    constexpr std::size_t kLongest = 96;
    std::string address = Log::redactedUrl(url);
    if (address.size() > kLongest)
        address = address.substr(0, kLongest) + "…";
    return address;
}

void logRefusal(const std::string& url, const HttpError& error)
{
    if (error.code == HttpError::Code::CannotDecodeContent)
        Log::write("image: refused a picture that is damaged, of an unknown kind or too large: " + addressForLog(url));
    else if (error.code == HttpError::Code::DataLengthExceedsMaximum)
        Log::write("image: refused a picture larger than a download may be: " + addressForLog(url));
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
    return downloadImage(url, DecodeTarget::whole(), std::move(progress), std::move(completed));
}

std::shared_ptr<HttpTask> ImageDownloader::downloadImage(const std::string& url, const DecodeTarget& target,
                                                         Progress progress, Completed completed)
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
    auto waiter = std::make_shared<Waiter>(Waiter{target, std::move(progress), std::move(completed)});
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
    std::optional<HttpError> failure = error;
    if (!failure && !response.isSuccessStatus())
        failure = errorWith(HttpError::Code::BadServerResponse, "image request refused", response.status);
    if (failure) {
        logRefusal(url, *failure);
        complete(*request, std::nullopt, nullptr, {}, failure);
        return;
    }
    auto body = std::make_shared<const std::string>(response.body);
    std::vector<DecodeTarget> targets;
    for (const auto& waiter : request->waiters) {
        if (std::find(targets.begin(), targets.end(), waiter->target) == targets.end())
            targets.push_back(waiter->target);
    }
    for (const auto& target : targets)
        decode(url, request, body, target, response.status);
}

void ImageDownloader::decode(const std::string& url, const std::shared_ptr<Request>& request,
                             std::shared_ptr<const std::string> body, const DecodeTarget& target, long status)
{
    ImageDecodeQueue::shared().async([url, request, body, target, status] {
        auto image = Image::decode(std::span(reinterpret_cast<const unsigned char*>(body->data()), body->size()), 1, target);
        dispatch::mainQueue().async([url, request, body, target, image, status] {
            std::optional<HttpError> failure;
            if (!image) {
                failure = errorWith(HttpError::Code::CannotDecodeContent, "not a decodable image", status);
                if (!std::exchange(request->refusalLogged, true))
                    logRefusal(url, *failure);
            }
            complete(*request, target, image, *body, failure);
        });
    });
}

void ImageDownloader::complete(Request& request, const std::optional<DecodeTarget>& target,
                               const std::shared_ptr<const Image>& image, const std::string& bytes,
                               const std::optional<HttpError>& failure)
{
    auto& waiters = request.waiters;
    for (;;) {
        const auto next = std::find_if(waiters.begin(), waiters.end(),
            [&](const auto& waiter) { return !target || waiter->target == *target; });
        if (next == waiters.end())
            return;
        auto waiter = *next;
        waiters.erase(next);
        if (failure)
            waiter->completed(nullptr, {}, failure);
        else
            waiter->completed(image, bytes, std::nullopt);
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

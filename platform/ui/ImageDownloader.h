#pragma once

#include "platform/graphics/Image.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::ui {

// Fetches an image over the HTTP transport and decodes it on the image decode queue, into the
// pixels each download's target needs; the completion receives the finished image. A reply
// outside 200 to 299 fails with BadServerResponse and its status; bytes that are not a PNG or JPEG
// (or one too large or damaged) fail with CannotDecodeContent and leave one log line naming the
// address, shortened; an address that is not http(s) fails with BadURL without a request.
// Downloads of an address already in flight wait for that request instead of sending their own:
// one request per address at a time, one decode per target, and every waiter gets its outcome.
// Main thread.
class ImageDownloader {
public:
    using Progress = HttpClient::Progress;
    // Runs on the main run loop; on success the image and its bytes, else the error.
    using Completed = std::function<void(std::shared_ptr<const Image>, std::string bytes, const std::optional<HttpError>&)>;

    static constexpr double kDefaultTimeoutSeconds = 15.0;

    static ImageDownloader& sharedDownloader();

    // The returned task cancels this download (its completion then reports Cancelled; the request
    // ends once no download waits for it); null when no request was sent.
    std::shared_ptr<HttpTask> downloadImage(const std::string& url, Progress progress, Completed completed);
    std::shared_ptr<HttpTask> downloadImage(const std::string& url, const DecodeTarget& target, Progress progress,
                                            Completed completed);

    double downloadTimeout() const { return m_timeout; }
    void setDownloadTimeout(double seconds) { m_timeout = seconds; }

private:
    struct Waiter {
        DecodeTarget target;
        Progress progress;
        Completed completed;
    };
    struct Request {
        std::shared_ptr<HttpTask> task;
        std::vector<std::shared_ptr<Waiter>> waiters;
        bool refusalLogged = false;  // one line per picture, whatever its waiters' targets
    };

    std::shared_ptr<Request> startRequest(const std::string& url);
    void finish(const std::string& url, const std::shared_ptr<Request>&, const HttpResponse&, const std::optional<HttpError>&);
    void decode(const std::string& url, const std::shared_ptr<Request>&, std::shared_ptr<const std::string> body,
                const DecodeTarget&, long status);
    // Completes, one at a time from the front, the waiters whose target is `target` (every waiter
    // without one): a completion may still withdraw a waiter behind it.
    static void complete(Request&, const std::optional<DecodeTarget>& target, const std::shared_ptr<const Image>&,
                         const std::string& bytes, const std::optional<HttpError>&);
    void withdraw(const std::string& url, const std::shared_ptr<Request>&, const std::shared_ptr<Waiter>&);

    double m_timeout = kDefaultTimeoutSeconds;
    std::map<std::string, std::shared_ptr<Request>> m_inFlight;
};

}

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

// Fetches an image over the HTTP transport and decodes it. A reply outside 200 to 299 fails with
// BadServerResponse and its status; bytes that are not a PNG or JPEG fail with
// CannotDecodeContent; an address that is not http(s) fails with BadURL without a request.
// Downloads of an address already in flight wait for that request instead of sending their own:
// one request per address at a time, and every waiter gets its outcome. Main thread.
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

    double downloadTimeout() const { return m_timeout; }
    void setDownloadTimeout(double seconds) { m_timeout = seconds; }

private:
    struct Waiter {
        Progress progress;
        Completed completed;
    };
    struct Request {
        std::shared_ptr<HttpTask> task;
        std::vector<std::shared_ptr<Waiter>> waiters;
    };

    std::shared_ptr<Request> startRequest(const std::string& url);
    void finish(const std::string& url, const std::shared_ptr<Request>&, const HttpResponse&, const std::optional<HttpError>&);
    void withdraw(const std::string& url, const std::shared_ptr<Request>&, const std::shared_ptr<Waiter>&);

    double m_timeout = kDefaultTimeoutSeconds;
    std::map<std::string, std::shared_ptr<Request>> m_inFlight;
};

}

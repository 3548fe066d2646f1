#pragma once

#include "platform/graphics/Image.h"
#include "platform/net/HttpClient.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {

// Fetches an image over the HTTP transport and decodes it. A reply outside 200 to 299 fails with
// BadServerResponse and its status; bytes that are not a PNG or JPEG fail with
// CannotDecodeContent; an address that is not http(s) fails with BadURL without a request.
class ImageDownloader {
public:
    using Progress = HttpClient::Progress;
    // Runs on the main run loop; on success the image and its bytes, else the error.
    using Completed = std::function<void(std::shared_ptr<const Image>, std::string bytes, const std::optional<HttpError>&)>;

    static constexpr double kDefaultTimeoutSeconds = 15.0;

    static ImageDownloader& sharedDownloader();

    // The returned task cancels the download (its completion then reports Cancelled); null when
    // no request was sent.
    std::shared_ptr<HttpTask> downloadImage(const std::string& url, Progress progress, Completed completed);

    double downloadTimeout() const { return m_timeout; }
    void setDownloadTimeout(double seconds) { m_timeout = seconds; }

private:
    double m_timeout = kDefaultTimeoutSeconds;
};

}

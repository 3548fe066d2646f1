#include "platform/ui/ImageDownloader.h"

#include "platform/foundation/Dispatch.h"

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
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = m_timeout;
    request.replyKind = HttpRequest::ReplyKind::Media;
    request.setHeader("Accept", "image/*;q=0.8");
    return HttpClient::shared().start(std::move(request),
        [completed = std::move(completed)](const HttpResponse& response, const std::optional<HttpError>& error) {
            if (error) {
                completed(nullptr, {}, error);
                return;
            }
            if (!response.isSuccessStatus()) {
                completed(nullptr, {}, errorWith(HttpError::Code::BadServerResponse, "image request refused", response.status));
                return;
            }
            const auto& body = response.body;
            auto image = Image::decode(std::span(reinterpret_cast<const unsigned char*>(body.data()), body.size()));
            if (!image) {
                completed(nullptr, {}, errorWith(HttpError::Code::CannotDecodeContent, "not a decodable image", response.status));
                return;
            }
            completed(std::move(image), body, std::nullopt);
        },
        std::move(progress));
}

}

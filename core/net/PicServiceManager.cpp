#include "core/net/PicServiceManager.h"

#include "core/config/ClientSettings.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/net/URLSessionManager.h"

#include <cmath>
#include <span>

namespace vq {

platform::HttpRequest PicServiceManager::uploadRequest(const std::string& url, const std::string& data,
                                                       const std::string& mimeType, const std::string& time)
{
    platform::HttpRequest request;
    request.url = url;
    request.body = data;
    request.method = "POST";
    request.setHeader("Content-Type", mimeType);
    request.setHeader("time", time);
    request.setHeader("key", signature(time));
    return request;
}

std::string PicServiceManager::signature(const std::string& time)
{
    const std::string token = ClientSettings::shared().imageUploadToken().value_or("");
    return platform::crypto::md5Hex(token + time, platform::crypto::HexCase::Upper);
}

std::string PicServiceManager::nowTimeStamp()
{
    const double milliseconds = std::floor(platform::Clock::shared().now() * 1000.0);
    return std::to_string(static_cast<long long>(milliseconds));
}

void PicServiceManager::uploadImageWithUrl(const std::string& url, const std::string& data, const std::string& mimeType,
                                           const Success& success, const Failure& failure)
{
    auto done = std::make_shared<platform::dispatch::Semaphore>(0);
    platform::URLSessionManager manager;
    manager.dataTask(uploadRequest(url, data, mimeType, nowTimeStamp()),
        [success, failure, done](const platform::HttpResponse&, const platform::Json& decoded,
                                 const std::optional<platform::HttpError>& error) {
            if (error) {
                if (failure)
                    failure(*error);
            } else if (success) {
                success(decoded);
            }
            done->signal();
        });
    done->wait();
}

void PicServiceManager::downloadImageWithUrl(const std::string& url, const platform::Json& parameters,
                                             std::function<void(std::shared_ptr<const platform::Image>)> success,
                                             Failure failure)
{
    platform::HttpSessionManager manager;
    manager.GET(url, parameters.is_object() ? parameters : platform::Json::object(),
        [success](const platform::HttpResponse& response) {
            const auto* bytes = reinterpret_cast<const unsigned char*>(response.body.data());
            if (success)
                success(platform::Image::decode(std::span<const unsigned char>(bytes, response.body.size())));
        },
        [failure](const platform::HttpError& error) {
            if (failure)
                failure(error);
        });
}

}

/*
 * Prepares signed image uploads and fetches images, both through a transport object taken from the
 * service locator. An upload reads the clock once, signs that time text and sends the body as a
 * data task. A download is a plain GET whose reply bytes are decoded into an image before success
 * gets them.
 */
#include "core/net/PicServiceManager.h"

#include "core/config/ClientSettings.h"
#include "platform/crypto/Md5.h"
#include "platform/foundation/Clock.h"
#include "core/net/NetWorkManager.h"
#include "core/net/PrivatePropertyInterfaceManager.h"
#include "core/net/RequestPaths.h"

#include <cmath>
#include <span>

namespace vq {

platform::HttpRequest PicServiceManager::uploadRequest(const std::string& url, std::string data,
                                                       const std::string& mimeType, const std::string& time)
{
    platform::HttpRequest request;
    request.url = url;
    request.body = std::move(data);
    request.method = "POST";
    request.setHeader("Content-Type", mimeType);
    request.setHeader("time", time);
    // Must sign the same text that went into "time"; a second clock reading could give a key that
    // does not match it.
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
    // The floor drops the part below a millisecond: 12.3456 seconds gives 12345.
    const double milliseconds = std::floor(platform::Clock::shared().now() * 1000.0);
    return std::to_string(static_cast<long long>(milliseconds));
}

void PicServiceManager::uploadImageWithUrl(const std::string& url, std::string data, const std::string& mimeType,
                                           const Success& success, const Failure& failure)
{
    // The true asks for a synchronous call: a background thread waits for the outcome, while on
    // the main thread the call returns at once.
    PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->dataTaskRequest(
        uploadRequest(url, std::move(data), mimeType, nowTimeStamp()), true, success, failure);
}

void PicServiceManager::downloadImageWithUrl(const std::string& url, const platform::Json& parameters,
                                             std::function<void(std::shared_ptr<const platform::Image>)> success,
                                             Failure failure)
{
    // Parameters that are not an object, null included, are replaced by an empty object.
    PrivatePropertyInterfaceManager::sharedInterfaceManager().networkManager()->requestWithHttpMethod(kGet, url,
        parameters.is_object() ? parameters : platform::Json::object(),
        [success](const std::string& reply) {
            // A view into the reply, not a copy, so it is valid only during this callback.
            const auto* bytes = reinterpret_cast<const unsigned char*>(reply.data());
            if (success)
                success(platform::Image::decode(std::span<const unsigned char>(bytes, reply.size())));
        },
        [failure](const platform::HttpError& error) {
            if (failure)
                failure(error);
        });
}

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/json/Json.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace vq {

// Builds and sends the image server's requests. Holds nothing; make one per call.
class PicServiceManager {
public:
    using Success = std::function<void(const platform::Json& reply)>;
    using Failure = std::function<void(const platform::HttpError&)>;

    // The raw upload: the bytes as the body, signed with "time" and "key". Blocks the calling
    // thread until success or failure has run on the main loop.
    void uploadImageWithUrl(const std::string& url, std::string data, const std::string& mimeType,
                            const Success& success, const Failure& failure);
    // GET of the address with the parameters; success gets the decoded image.
    void downloadImageWithUrl(const std::string& url, const platform::Json& parameters,
                              std::function<void(std::shared_ptr<const platform::Image>)> success, Failure failure);

    // The prepared upload request with the time text given.
    static platform::HttpRequest uploadRequest(const std::string& url, std::string data,
                                               const std::string& mimeType, const std::string& time);
    // "key": upper-case hexadecimal MD5 of the upload token followed by the time text.
    static std::string signature(const std::string& time);
    // Whole milliseconds since 1970 from the shared clock.
    static std::string nowTimeStamp();
};

}

#pragma once

#include "platform/graphics/Image.h"
#include "platform/json/Json.h"
#include "platform/json/JsonMapper.h"
#include "platform/foundation/SequenceChecker.h"
#include "platform/net/HttpError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vq {

// The one road to the application server: address, common-parameter refresh, cipher envelope,
// reply envelope. Exactly one callback runs, on the main loop, for method codes 0 to 3; none for
// any other code, and none for a reply that comes after another sign-in than the one it was sent
// under. Also the image server's upload and download entries.
class RequestMethod {
public:
    // Logged for each reply dropped because its parent signed out and someone signed in since.
    static constexpr const char* kEndedSessionReplyLine = "回复属于已结束的登录，已丢弃";

    using Json = platform::Json;
    using Reply = platform::ParsedJson;
    using Success = std::function<void(const Reply& reply)>;
    using Failure = std::function<void(const std::optional<std::string>& text)>;

    static void request(const std::string& request, int httpMethod, const Json& paras, Success success, Failure failure);
    // The success callback gets the whole reply mapped to T.
    template <class T>
    static void requestDecClass(const std::string& request, int httpMethod, const Json& paras,
                                std::function<void(const T&)> success, Failure failure);

    // The common parameters of a fresh parameter object written over the 17 refreshed names.
    static Json updateInterfaceParas(const Json& paras);
    // Pretty-printed JSON text; nothing for a missing dictionary.
    static std::optional<std::string> jsonWithDict(const std::optional<Json>& dict);
    // "k=v&k=v" in the dictionary's order, plain texts, no percent-encoding.
    static std::optional<std::string> paramsWithDict(const std::optional<Json>& dict);
    static Json filterRequestParams();
    static int FilterType() { return 0; }

    // Image server. Uploads block the calling thread until their callback has run on the main
    // loop: call them from a background queue, never from the main thread.
    using Image = std::shared_ptr<const platform::Image>;
    using ImageSuccess = std::function<void(const std::optional<std::string>& imageId)>;
    using ImageFailure = std::function<void(const platform::HttpError&)>;
    using UploadElement = std::variant<Image, std::string>;
    using UploadListSuccess = std::function<void(const std::vector<std::string>& imageIds)>;

    // Runs a road that uploads (a post's, a hand-in's, an avatar's) on the global queue, where it
    // may block; its callbacks run on the main loop as the uploads' do, and the road, with what it
    // holds (an overlay, a screen's steps), comes back to be let go there too.
    static void uploadOffMain(std::function<void()> road);
    static void imageUpload(const Image& image, ImageSuccess success, ImageFailure failure);
    static void imageUploadWithArray(const std::vector<UploadElement>& images, UploadListSuccess success, Failure failure);
    static std::vector<UploadElement> surplusImageArray(const std::vector<UploadElement>& images, std::size_t fromIndex);
    static void imageDownload(const std::string& imageId, std::function<void(Image)> success, ImageFailure failure);

    // The reply envelope on its own: parsed, deciphered when it carries "encrypt", its codes
    // checked, then exactly one of the callbacks. Any bytes are taken.
    static void handleReply(std::string body, Success, Failure);

    // What a reply's envelope holds, read off the main thread: the reply (the inner one of an
    // enciphered envelope), or why there is none. Each text is parsed once.
    struct ReadReply {
        enum class Outcome { Unreadable, DecipherFailed, Read };
        Outcome outcome = Outcome::Unreadable;
        std::optional<Reply> reply;
    };
    // Any thread: parses, and deciphers under the stored key (read afresh).
    static ReadReply readReply(std::string_view body);

private:
    // Where the reply is read (any thread, pure): the success callback the main thread calls,
    // holding what it hands over already made.
    using Mapping = std::function<Success(const Reply& reply)>;
    static void send(const std::string& request, int httpMethod, const Json& paras, Success success, Mapping mapping,
                     Failure failure);
    // Main thread: the codes checked, then exactly one of the callbacks.
    static void finishReply(ReadReply read, const Success&, const Failure&);
    static void handleStatus(const Reply& reply, const Success&, const Failure&);
    static void handleTransportFailure(const Failure&);
    static std::string address(const std::string& request);
    static Json envelopeParameters(const Json& paras, int httpMethod);
};

template <class T>
void RequestMethod::requestDecClass(const std::string& request, int httpMethod, const Json& paras,
                                    std::function<void(const T&)> success, Failure failure)
{
    if (!success) {
        send(request, httpMethod, paras, nullptr, nullptr, std::move(failure));
        return;
    }
    // The mapping is made where the reply is read, so the main thread only hands the model over.
    send(request, httpMethod, paras, nullptr,
        [success = std::move(success)](const Reply& reply) -> Success {
            VQ_DCHECK_NOT_ON_MAIN_THREAD();
            return [success, model = std::make_shared<const T>(platform::json::mapObject<T>(reply))](const Reply&) {
                success(*model);
            };
        },
        std::move(failure));
}

}

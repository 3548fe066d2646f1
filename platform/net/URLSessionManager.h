#pragma once

#include "platform/net/HttpClient.h"

#include "platform/json/Json.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Session manager for prepared requests. Replies are decoded as JSON and accepted only with a
// status of 200 to 299 and a JSON content type ("application/json", "text/json",
// "text/javascript"). An empty body decodes to null. Completions run on the main loop.
class URLSessionManager {
public:
    using Completion = std::function<void(const HttpResponse&, const Json& decoded,
                                          const std::optional<HttpError>&)>;

    std::shared_ptr<HttpTask> dataTask(HttpRequest, Completion);
    // The same task with its transfer on the calling thread, which it blocks until the reply is
    // in (HttpClient::perform); the completion still runs on the main loop. Background threads only.
    void performDataTask(HttpRequest, Completion);

    // The decoding step alone: the decoded reply, or the error that refuses it.
    static std::optional<HttpError> decode(const HttpResponse&, Json& decoded);
};

}

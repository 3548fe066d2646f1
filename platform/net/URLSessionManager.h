#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/TransferProgress.h"

#include "platform/json/Json.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// Session manager for prepared requests. Replies are decoded as JSON and accepted only with a
// status of 200 to 299 and a JSON content type ("application/json", "text/json",
// "text/javascript"). An empty body decodes to null. Completions run on the main loop.
class URLSessionManager {
public:
    using Completion = std::function<void(const HttpResponse&, const Json& decoded,
                                          const std::optional<HttpError>&)>;
    // Main loop, before the completion.
    using ProgressHandler = std::function<void(const TransferProgress&)>;
    // Where a downloaded reply's file goes, asked once its reply has been accepted.
    using Destination = std::function<std::filesystem::path(const HttpResponse&)>;
    // The file's place on success; empty on failure.
    using DownloadCompletion = std::function<void(const HttpResponse&, const std::filesystem::path& file,
                                                  const std::optional<HttpError>&)>;

    std::shared_ptr<HttpTask> dataTask(HttpRequest, Completion);
    // The same with the progress of the body sent and of the reply received.
    std::shared_ptr<HttpTask> dataTask(HttpRequest, ProgressHandler uploadProgress, ProgressHandler downloadProgress, Completion);

    // Upload tasks: the body from a file (read while it is sent; a file that cannot be opened
    // fails with FileDoesNotExist), from bytes, or from the request's own body stream.
    std::shared_ptr<HttpTask> uploadTask(HttpRequest, const std::filesystem::path& fromFile, ProgressHandler, Completion);
    std::shared_ptr<HttpTask> uploadTask(HttpRequest, std::string fromData, ProgressHandler, Completion);
    std::shared_ptr<HttpTask> uploadTask(HttpRequest streamedRequest, ProgressHandler, Completion);

    // The reply body goes to a temporary file and, once the reply is accepted (status 200 to 299,
    // any content type: the bytes are kept, not decoded), is moved to the destination, replacing
    // a file of that name. Nothing is left behind on failure.
    std::shared_ptr<HttpTask> downloadTask(HttpRequest, ProgressHandler, Destination, DownloadCompletion);
    // The same task with its transfer on the calling thread, which it blocks until the reply is
    // in (HttpClient::perform); the completion still runs on the main loop. Background threads only.
    void performDataTask(HttpRequest, Completion);

    // The decoding step alone: the decoded reply, or the error that refuses it.
    static std::optional<HttpError> decode(const HttpResponse&, Json& decoded);
};

}

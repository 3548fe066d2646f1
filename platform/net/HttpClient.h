#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The process's HTTP engine: one libcurl multi handle driven by one network thread, any number of
// requests in flight. It reports transport failures only; what a status means is the caller's.
class HttpClient {
public:
    // Runs on the main run loop, always. The reply is handed over: the completion may take its
    // body rather than copy it.
    using Completion = std::function<void(HttpResponse&&, const std::optional<HttpError>&)>;
    // Body bytes received so far and the expected total (-1 when the reply gives no length);
    // runs on the main run loop, before the completion.
    using Progress = std::function<void(long long received, long long expected)>;

    // A reply body larger than its kind's limit ends the transfer with DataLengthExceedsMaximum,
    // so an endless or huge body cannot fill the memory. The client installs its settings at
    // launch; these are the values until then.
    struct ReplyLimits {
        std::size_t api = 16 * 1024 * 1024;
        std::size_t media = 64 * 1024 * 1024;
    };

    // What a transfer does beside sending the request and taking the reply.
    struct TransferOptions {
        // Reply body bytes, as Progress above.
        Progress downloadProgress;
        // Request body bytes sent so far and their total (-1 while unknown); main run loop, before
        // the completion, and once more with every byte sent when the transfer ends.
        Progress uploadProgress;
        // When set, the reply body is written to this file (created or emptied, owner-only) in
        // place of the response's body, within the same size limit. The file is complete and
        // closed when the completion runs; a file that cannot be written fails the transfer with
        // CannotWriteToFile.
        std::optional<std::filesystem::path> bodyFile;
    };

    // Reads the reply off the main thread where the transfer ends (the network thread; the
    // global queue for a body over kReadOnNetworkThreadBytes) and returns the step the main run
    // loop then runs with what it read, so the main thread gets a finished value.
    using ReplyReader = std::function<std::function<void()>(const HttpResponse&, const std::optional<HttpError>&)>;
    static constexpr std::size_t kReadOnNetworkThreadBytes = 64 * 1024;

    static HttpClient& shared();

    // Thread-safe; applies to requests started afterwards.
    static void setReplyLimits(ReplyLimits);
    static ReplyLimits replyLimits();

    // Callable from any thread. Each request counts as PendingWork until its completion has run.
    std::shared_ptr<HttpTask> start(HttpRequest, Completion, Progress = {});
    std::shared_ptr<HttpTask> start(HttpRequest, Completion, TransferOptions);
    std::shared_ptr<HttpTask> startReading(HttpRequest, ReplyReader);
    // The same transfer run on the calling thread, which it blocks until the reply is in; the
    // completion still runs on the main run loop. For background threads that would only wait for
    // the network thread anyway: it spares them the hand-off. Never call it on the main thread.
    void perform(HttpRequest, Completion);
    void cancel(std::uint64_t taskIdentifier);

    // Started long polls (HttpRequest::longPoll) whose completion has not run yet; they count as
    // PendingWork too. Any thread.
    static long longPollsInFlight();

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();

    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

}

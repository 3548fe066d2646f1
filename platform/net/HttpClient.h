#pragma once

#include "platform/net/HttpError.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// The process's HTTP engine: one libcurl multi handle driven by one network thread, any number of
// requests in flight. It reports transport failures only; what a status means is the caller's.
class HttpClient {
public:
    // Runs on the main run loop, always.
    using Completion = std::function<void(const HttpResponse&, const std::optional<HttpError>&)>;
    // Body bytes received so far and the expected total (-1 when the reply gives no length);
    // runs on the main run loop, before the completion.
    using Progress = std::function<void(long long received, long long expected)>;

    static HttpClient& shared();

    // Callable from any thread. Each request counts as PendingWork until its completion has run.
    std::shared_ptr<HttpTask> start(HttpRequest, Completion, Progress = {});
    // The same transfer run on the calling thread, which it blocks until the reply is in; the
    // completion still runs on the main run loop. For background threads that would only wait for
    // the network thread anyway: it spares them the hand-off. Never call it on the main thread.
    void perform(HttpRequest, Completion);
    void cancel(std::uint64_t taskIdentifier);

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();

    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

}

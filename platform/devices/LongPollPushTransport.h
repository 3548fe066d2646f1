#pragma once

#include "platform/devices/PushTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/HttpTask.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The push service over HTTP: a long poll of the server's push channel for the alias, renewed as
// soon as it answers well. A poll that fails (no connection, an error status, an empty or malformed
// answer) is retried after a pause on the shared clock that doubles with each failure in a row, up
// to a ceiling; a good answer ends the run. A run of the same failure is logged once.
// The channel hands an alias's payloads only to its signed-in owner: each poll carries the
// session's access token as the query parameter "access_token", beside "alias" and "wait".
// An answer is read off the main thread. Of its payloads the first kMaxPayloadsPerAnswer are
// handed to the receiver, kPayloadsPerSlice at a time with a pause between slices so the window
// paints meanwhile; the next poll starts once the last is handed over. A payload that is not text
// (another type, invalid UTF-8, a bad escape such as a lone surrogate, nesting too deep) is dropped
// alone, with one log line, the others kept; those past the bound with one line.
class LongPollPushTransport : public PushTransport, public std::enable_shared_from_this<LongPollPushTransport> {
public:
    static constexpr int kDefaultWaitSeconds = 25;
    static constexpr double kFirstRetryDelaySeconds = 1.0;
    static constexpr double kMaxRetryDelaySeconds = 60.0;
    // As many as the push service keeps waiting for one alias.
    static constexpr std::size_t kMaxPayloadsPerAnswer = 256;
    static constexpr std::size_t kPayloadsPerSlice = 16;
    static constexpr double kSlicePauseSeconds = 0.01;

    // The session's access token at the time of a poll; empty when nobody is signed in.
    using TokenSource = std::function<std::string()>;

    // baseUrl: "http://host:port" of the server carrying "/push/channel".
    static std::shared_ptr<LongPollPushTransport> create(std::string baseUrl, TokenSource token,
        int waitSeconds = kDefaultWaitSeconds);
    ~LongPollPushTransport() override;

    // Main thread.
    void open(const std::string& alias, Receiver receiver) override;
    void close() override;
    // Polls at once when a failed poll waits for its retry; a poll in flight goes on.
    void resume() override;

    // A poll is in flight, or its answer is being read or handed over.
    bool isPolling() const { return m_task != nullptr || m_takingAnswer; }
    // Polls started since the transport was made, the one in flight included.
    std::uint64_t pollsStarted() const { return m_pollsStarted; }
    // The pause the next failure waits before its retry: the first pause after a good answer,
    // doubled by each failure in a row.
    double retryDelay() const { return m_retryDelay; }

private:
    LongPollPushTransport(std::string baseUrl, TokenSource token, int waitSeconds);
    void poll();
    void stopCurrent();
    void answered(const HttpResponse&, const std::optional<HttpError>&);
    void readAnswer(std::string body);
    void handOver(std::vector<std::string> payloads);
    void handSlice();
    void succeeded();
    void failed(const std::string& reason);

    std::string m_baseUrl;
    TokenSource m_token;
    int m_waitSeconds;
    std::string m_alias;
    Receiver m_receiver;
    std::shared_ptr<HttpTask> m_task;
    RunLoop::TimerId m_retry = 0;
    // The answer being read or handed over, and the pause before its next slice.
    bool m_takingAnswer = false;
    std::vector<std::string> m_handOver;
    std::size_t m_handed = 0;
    RunLoop::TimerId m_slice = 0;
    // Changes on every open/close, so answers of an earlier poll are ignored.
    std::uint64_t m_generation = 0;
    double m_pollStarted = 0;
    std::uint64_t m_pollsStarted = 0;
    double m_retryDelay = kFirstRetryDelaySeconds;
    std::string m_failure;  // the reason of the current run of failures, empty when there is none
    long m_failuresInRun = 0;
};

}

#pragma once

#include "platform/devices/PushTransport.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpTask.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The push service over HTTP: a long poll of the server's push channel for the alias, renewed as
// soon as it answers. A failed poll is retried after a pause on the shared clock.
class LongPollPushTransport : public PushTransport, public std::enable_shared_from_this<LongPollPushTransport> {
public:
    static constexpr int kDefaultWaitSeconds = 25;
    static constexpr double kRetryDelaySeconds = 5.0;

    // baseUrl: "http://host:port" of the server carrying "/push/channel".
    static std::shared_ptr<LongPollPushTransport> create(std::string baseUrl, int waitSeconds = kDefaultWaitSeconds);
    ~LongPollPushTransport() override;

    // Main thread.
    void open(const std::string& alias, Receiver receiver) override;
    void close() override;

    bool isPolling() const { return m_task != nullptr; }

private:
    LongPollPushTransport(std::string baseUrl, int waitSeconds);
    void poll();
    void stopCurrent();

    std::string m_baseUrl;
    int m_waitSeconds;
    std::string m_alias;
    Receiver m_receiver;
    std::shared_ptr<HttpTask> m_task;
    RunLoop::TimerId m_retry = 0;
    // Changes on every open/close, so answers of an earlier poll are ignored.
    std::uint64_t m_generation = 0;
};

}

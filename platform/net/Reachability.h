#pragma once

#include "platform/net/ReachabilityStatus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::dispatch {
class Timer;
}

namespace platform {

// The process-wide network reachability monitor. Any number of subscribers each hear every
// report, on the main loop: one shortly after monitoring is (re)started, then every change.
class Reachability {
public:
    using Handler = std::function<void(ReachabilityStatus)>;
    using Subscription = std::uint64_t;

    static Reachability& shared();

    Subscription subscribe(Handler);
    void unsubscribe(Subscription);

    // Starts watching the machine (or restarts); either way the current state is reported soon.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    ReachabilityStatus status() const;

    // The application server's host; a loopback host counts as reachable.
    void setServerHost(std::string host);

    // Fixes the state (tests); nullopt goes back to probing the machine. Reports a change.
    void setStatusOverride(std::optional<ReachabilityStatus>);

    // Looks at the machine now and reports when the state changed. Main thread.
    void refresh();

    // Seconds between looks at the machine while monitoring.
    static constexpr double kPollSeconds = 2.0;

private:
    Reachability() = default;
    ReachabilityStatus currentStatus() const;
    void reportToAll(ReachabilityStatus);

    mutable std::mutex m_mutex;
    std::map<Subscription, std::shared_ptr<Handler>> m_subscribers;
    Subscription m_nextSubscription = 1;
    std::optional<ReachabilityStatus> m_override;
    std::optional<ReachabilityStatus> m_lastReported;
    std::string m_serverHost;
    bool m_monitoring = false;
    std::shared_ptr<dispatch::Timer> m_timer;
};

}

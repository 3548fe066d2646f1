#pragma once

#include "platform/net/ReachabilityStatus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

class RouteChangeWatcher;

// The process-wide network reachability monitor. Any number of subscribers each hear every
// report, on the main loop: one shortly after monitoring is (re)started, then every change. The
// machine is looked at again only when the kernel announces a change of its links or routes.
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

private:
    Reachability() = default;
    ReachabilityStatus currentStatus() const;
    // The watcher's thread: wakes the main loop only when the state differs from the last report.
    void machineChanged();
    void reportToAll(ReachabilityStatus);

    mutable std::mutex m_mutex;
    std::map<Subscription, std::shared_ptr<Handler>> m_subscribers;
    Subscription m_nextSubscription = 1;
    std::optional<ReachabilityStatus> m_override;
    std::optional<ReachabilityStatus> m_lastReported;
    std::string m_serverHost;
    bool m_monitoring = false;
    std::shared_ptr<RouteChangeWatcher> m_watcher;
};

}

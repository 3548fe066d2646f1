/*
 * Keeps the last reported network state and tells subscribers when a new look at the machine
 * differs from it. The watcher's thread only compares and posts; recording and reporting are done
 * by tasks on the main queue, or by a direct call of refresh. One mutex guards the shared fields
 * and is released before probing, before calling handlers and before joining the watcher, since
 * each of these may need it again.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/Dispatch.h"
#include "platform/net/ReachabilityProbe.h"
#include "platform/net/RouteChangeWatcher.h"

#include <vector>

namespace platform {

// Never destroyed, so the queued tasks and the watcher's callback can hold a bare this.
Reachability& Reachability::shared()
{
    static Reachability* monitor = new Reachability();
    return *monitor;
}

Reachability::Subscription Reachability::subscribe(Handler handler)
{
    std::lock_guard lock(m_mutex);
    const Subscription id = m_nextSubscription++;
    m_subscribers.emplace(id, std::make_shared<Handler>(std::move(handler)));
    return id;
}

// A report already under way works on its own copy of the list, so a handler removed during it may
// still be called once.
void Reachability::unsubscribe(Subscription subscription)
{
    std::lock_guard lock(m_mutex);
    m_subscribers.erase(subscription);
}

void Reachability::startMonitoring()
{
    bool watching = false;
    {
        std::lock_guard lock(m_mutex);
        m_monitoring = true;
        // Changes count from the first report, which the post below makes.
        m_lastReported.reset();
        // A restart keeps the running watcher and only asks for a fresh first report.
        watching = m_watcher != nullptr;
    }
    if (!watching) {
        auto watcher = std::make_shared<RouteChangeWatcher>([this] { machineChanged(); });
        std::lock_guard lock(m_mutex);
        m_watcher = std::move(watcher);
    }
    dispatch::mainQueue().async([this] {
        // Monitoring may have been stopped between the post and now.
        if (!isMonitoring())
            return;
        const auto status = currentStatus();
        {
            std::lock_guard lock(m_mutex);
            m_lastReported = status;
        }
        reportToAll(status);
    });
}

void Reachability::stopMonitoring()
{
    std::shared_ptr<RouteChangeWatcher> watcher;
    {
        std::lock_guard lock(m_mutex);
        m_monitoring = false;
        m_lastReported.reset();
        watcher = std::move(m_watcher);
    }
    // Joins the watcher's thread, which may be waiting for the lock just released.
    watcher.reset();
}

bool Reachability::isMonitoring() const
{
    std::lock_guard lock(m_mutex);
    return m_monitoring;
}

ReachabilityStatus Reachability::status() const
{
    return currentStatus();
}

// The host is copied under the lock and probed after it, so a slow look does not hold up other
// threads. An override skips the probe.
ReachabilityStatus Reachability::currentStatus() const
{
    std::string host;
    {
        std::lock_guard lock(m_mutex);
        if (m_override)
            return *m_override;
        host = m_serverHost;
    }
    return ReachabilityProbe::probe(host);
}

// Makes no report itself; the new host counts from the next look.
void Reachability::setServerHost(std::string host)
{
    std::lock_guard lock(m_mutex);
    m_serverHost = std::move(host);
}

void Reachability::setStatusOverride(std::optional<ReachabilityStatus> status)
{
    {
        std::lock_guard lock(m_mutex);
        m_override = status;
    }
    // Posted, so the handlers run on the main loop whichever thread sets the override.
    dispatch::mainQueue().async([this] { refresh(); });
}

void Reachability::refresh()
{
    const auto status = currentStatus();
    {
        std::lock_guard lock(m_mutex);
        // An empty last state means the first report after a start is still to come, and that one
        // will carry the current state anyway.
        if (!m_monitoring || !m_lastReported || *m_lastReported == status)
            return;
        m_lastReported = status;
    }
    reportToAll(status);
}

// Leaves the last state unchanged, because refresh looks again and records it. A change undone
// before the main loop gets there is therefore not reported.
void Reachability::machineChanged()
{
    const auto status = currentStatus();
    {
        std::lock_guard lock(m_mutex);
        if (!m_monitoring || !m_lastReported || *m_lastReported == status)
            return;
    }
    dispatch::mainQueue().async([this] { refresh(); });
}

void Reachability::reportToAll(ReachabilityStatus status)
{
    // A subscriber may subscribe or unsubscribe while being told; work on a snapshot.
    std::vector<std::shared_ptr<Handler>> handlers;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, handler] : m_subscribers)
            handlers.push_back(handler);
    }
    for (const auto& handler : handlers) {
        // An empty handler can be subscribed, and calling one would throw.
        if (*handler)
            (*handler)(status);
    }
}

}

#pragma once

#include "platform/foundation/RunLoop.h"

namespace platform {

// GLib's default main context, served by our run loop once something lives on it (the browser
// engine's toolkit): each turn dispatches what is ready, and the loop sleeps in GLib's poll so
// GLib's sources wake it like our own posts do. Main thread only, except wake().
class GLibMainContext : public RunLoopEventSource {
public:
    static GLibMainContext& shared();

    // Starts serving the context from the main run loop (idempotent).
    void serve();
    bool isServed() const { return m_served; }

    // Runs what is ready without waiting.
    void dispatchEvents() override;
    // Sleeps in GLib's poll until one of its sources, `extraFd` (>= 0: readable) or wake() ends
    // it, or the timeout passes (negative: no limit); then dispatches what became ready. True when
    // `extraFd` was found readable (or closed).
    bool waitWithFd(double timeoutSeconds, int extraFd);
    void waitForEvents(double timeoutSeconds, bool) override { waitWithFd(timeoutSeconds, -1); }
    void wake() override;

private:
    GLibMainContext() = default;
    bool m_served = false;
};

}

/*
 * Joins GLib's default context to the main run loop as its background source. Ready sources are
 * dispatched in bounded batches without blocking, and a wait runs one GLib iteration by hand so
 * that a foreign descriptor can share its poll.
 */
#include "platform/foundation/GLibMainContext.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

namespace {
// A turn hands GLib a bounded number of dispatches, so a busy source never starves our tasks.
constexpr int kDispatchesPerTurn = 64;
}

GLibMainContext& GLibMainContext::shared()
{
    static GLibMainContext* context = new GLibMainContext();
    return *context;
}

void GLibMainContext::serve()
{
    if (m_served)
        return;
    m_served = true;
    RunLoop::main().setBackgroundSource(this);
}

void GLibMainContext::dispatchEvents()
{
    for (int i = 0; i < kDispatchesPerTurn && g_main_context_pending(nullptr); ++i)
        g_main_context_iteration(nullptr, FALSE);
}

bool GLibMainContext::waitWithFd(double timeoutSeconds, int extraFd)
{
    GMainContext* context = g_main_context_default();
    // Another thread owns the context: say the fd may be ready, so nothing on it waits for a look.
    if (!g_main_context_acquire(context))
        return true;
    // GLib requires this order: prepare, query, poll, check, dispatch, with the context owned
    // throughout.
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    std::vector<GPollFD> fds(8);
    gint glibTimeout = -1;
    for (;;) {
        // The query answers how many entries it needs, even when they do not fit. If 12 are needed
        // and 8 fit, the array grows to 12 and the query runs again.
        const gint needed = g_main_context_query(context, priority, &glibTimeout, fds.data(), static_cast<gint>(fds.size()));
        if (needed <= static_cast<gint>(fds.size())) {
            fds.resize(static_cast<std::size_t>(needed));
            break;
        }
        fds.resize(static_cast<std::size_t>(needed));
    }
    const std::size_t glibCount = fds.size();
    if (extraFd >= 0)
        fds.push_back(GPollFD{extraFd, G_IO_IN, 0});
    // Rounding up turns 0.0004 s into 1 ms; rounded down to 0, the poll would return at once and
    // the caller could spin. GLib's own limit wins when sooner: 250 ms against 40 gives 40.
    int timeout = timeoutSeconds < 0 ? -1 : std::max(0, static_cast<int>(std::ceil(timeoutSeconds * 1000)));
    if (glibTimeout >= 0)
        timeout = timeout < 0 ? glibTimeout : std::min(timeout, glibTimeout);
    g_poll(fds.data(), static_cast<guint>(fds.size()), timeout);
    const bool extraReady = extraFd >= 0 && fds.back().revents != 0;
    // The extra entry goes before the check, which must see only the descriptors GLib asked for.
    fds.resize(glibCount);
    if (g_main_context_check(context, priority, fds.data(), static_cast<gint>(fds.size())))
        g_main_context_dispatch(context);
    g_main_context_release(context);
    dispatchEvents();
    return extraReady;
}

void GLibMainContext::wake()
{
    g_main_context_wakeup(nullptr);
}

}

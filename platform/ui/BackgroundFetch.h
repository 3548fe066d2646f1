#pragma once

#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <functional>

namespace platform::ui {

// The system's background fetch on the desktop: while the application is in the background (its
// window minimised), the handler runs once per the application's minimum background-fetch
// interval, each next run counted from the end of the last. Nothing runs while the interval is
// "never" or the application is in front. Main thread.
class BackgroundFetch {
public:
    // The handler calls the completion once its fetch has ended.
    using Completion = std::function<void()>;
    using Handler = std::function<void(Completion)>;

    static BackgroundFetch& shared();

    // Replaces the handler and starts watching the application's life cycle.
    void setHandler(Handler handler);
    std::uint64_t fetchesRun() const { return m_fetchesRun; }

    // No handler, nothing scheduled (test isolation).
    void reset();

private:
    BackgroundFetch() = default;
    void scheduleNext();
    void cancel();
    void fetch();

    Handler m_handler;
    RunLoop::TimerId m_timer = 0;
    bool m_fetching = false;
    // Changes on every start and stop, so a late completion of an earlier run schedules nothing.
    std::uint64_t m_run = 0;
    std::uint64_t m_fetchesRun = 0;
};

}

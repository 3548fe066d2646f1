/*
 * Runs a handler periodically while the application is in the background, using one-shot timers on
 * the main run loop. Entering the background schedules a fetch, and its completion schedules the
 * next; returning to the foreground or replacing the handler cancels the cycle. A run number
 * captured by timers and completions lets those of a cancelled cycle be ignored.
 */
#include "platform/ui/BackgroundFetch.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"

namespace platform::ui {

BackgroundFetch& BackgroundFetch::shared()
{
    static BackgroundFetch* fetch = new BackgroundFetch;
    return *fetch;
}

void BackgroundFetch::setHandler(Handler handler)
{
    auto& center = NotificationCenter::defaultCenter();
    // Observers of an earlier handler are removed first, otherwise each replacement would add
    // another pair.
    center.removeObserversOfOwner(this);
    cancel();
    m_handler = std::move(handler);
    if (!m_handler)
        return;
    center.addObserverForName(Application::kDidEnterBackground, [this](const Notification&) { scheduleNext(); }, this);
    center.addObserverForName(Application::kWillEnterForeground, [this](const Notification&) { cancel(); }, this);
    // The entering notification has already passed in this case, so the first fetch is scheduled
    // here.
    if (Application::sharedApplication().applicationState() == Application::State::Background)
        scheduleNext();
}

void BackgroundFetch::reset()
{
    NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    cancel();
    m_handler = nullptr;
    m_fetchesRun = 0;
}

void BackgroundFetch::scheduleNext()
{
    const double interval = Application::sharedApplication().minimumBackgroundFetchInterval();
    // At most one timer or fetch is outstanding; a negative interval counts as 0.
    if (!m_handler || m_timer || m_fetching || interval == Application::kBackgroundFetchIntervalNever)
        return;
    const auto run = m_run;
    m_timer = RunLoop::main().schedule(interval < 0 ? 0 : interval, [this, run] {
        if (run != m_run)
            return;
        m_timer = 0;
        fetch();
    });
}

void BackgroundFetch::cancel()
{
    ++m_run;
    m_fetching = false;
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

void BackgroundFetch::fetch()
{
    if (!m_handler || Application::sharedApplication().applicationState() != Application::State::Background)
        return;
    // Set before the call because the handler may complete at once; clearing it makes a second
    // completion do nothing.
    m_fetching = true;
    ++m_fetchesRun;
    const auto run = m_run;
    m_handler([this, run] {
        if (run != m_run || !m_fetching)
            return;
        m_fetching = false;
        scheduleNext();
    });
}

}

/*
 * Runs resend countdowns from two process-wide tables, one of start times and one of running
 * timers, both looked up by key. Starting records the time, stops the key's old timer and
 * schedules a repeating one; each firing queues a label update on the main queue. Because the
 * start time outlives the timer, a screen opened later can resume the count where it should be by
 * then.
 */
#include "account/TimerHelper.h"

#include "platform/foundation/Date.h"
#include "kit/ColorHex.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace vq {

namespace {

// Seconds between 1970 and the platform's reference date, 1 January 2001.
constexpr double kReferenceDateSince1970 = 978307200.0;
constexpr int kCountdownSeconds = 59;

struct Tables {
    std::map<std::string, double> startTimes;
    std::map<std::string, TimerHelper::Timer> timers;
};

Tables& tables()
{
    // Built on first use, so it does not depend on the initialisation order of other globals.
    static Tables shared;
    return shared;
}

double absoluteTimeNow()
{
    return platform::Date::now().secondsSince1970 - kReferenceDateSince1970;
}

void showIdle(platform::ui::Label& label)
{
    label.setText(TimerHelper::kIdleText);
    // Dereferenced unchecked: `kIdleColor` must stay a string that `colorWithHexString` can parse.
    label.setBackgroundColor(*colorWithHexString(TimerHelper::kIdleColor));
    label.setUserInteractionEnabled(true);
}

void showCounting(platform::ui::Label& label, const std::string& seconds)
{
    label.setText("重新发送(" + seconds + ")");
    label.setBackgroundColor(*colorWithHexString(TimerHelper::kCountingColor));
    label.setUserInteractionEnabled(false);
}

void stopTimer(const std::string& key)
{
    // Invalidating before erasing also makes label updates already queued fail their `isValid()`
    // test, even if a caller still holds the timer. An unknown key changes nothing.
    auto& timers = tables().timers;
    const auto found = timers.find(key);
    if (found == timers.end())
        return;
    if (found->second)
        found->second->invalidate();
    timers.erase(found);
}

}

TimerHelper::Timer TimerHelper::startTimerWithKey(const std::string& key, const Label& tipLabel)
{
    // Recorded before the countdown begins, which reads it back and returns null when the key has
    // no start.
    tables().startTimes[key] = absoluteTimeNow();
    stopTimer(key);
    return timerCountDownWithKey(key, tipLabel, true);
}

TimerHelper::Timer TimerHelper::timerCountDownWithKey(const std::string& key, const Label& tipLabel, bool forceStart)
{
    int remaining = 0;
    const double start = timeIntervalForKey(key);
    if (!(start > 0))
        return nullptr;
    const double elapsed = absoluteTimeNow() - start;
    // 12.4 s after the start leaves 59 - 12 = 47; at 59.2 s it leaves 0. From 60 s on `remaining`
    // keeps its 0 instead of going negative.
    if (elapsed < 60)
        remaining = kCountdownSeconds - static_cast<int>(std::floor(elapsed));
    if (!(remaining > 0 || forceStart))
        return nullptr;

    // On the heap because the callback's captures are const; every firing decrements this one
    // count.
    auto counter = std::make_shared<int>(remaining);
    auto timer = platform::dispatch::Timer::scheduled(1.0, true, [counter, tipLabel](platform::dispatch::Timer& self) {
        // From 59, the firings show 59 down to 01, and the sixtieth, about 59 s after the first,
        // ends here.
        if (*counter <= 0) {
            self.invalidate();
            platform::dispatch::mainQueue().async([tipLabel] {
                if (tipLabel)
                    showIdle(*tipLabel);
            });
            return;
        }
        char text[16];
        // Pads to two digits, so 7 reads "07".
        std::snprintf(text, sizeof text, "%.2d", *counter % 60);
        // A countdown stopped before this change lands must not take the label back from idle.
        platform::dispatch::mainQueue().async([tipLabel, seconds = std::string(text), weak = self.weak_from_this()] {
            const auto live = weak.lock();
            if (tipLabel && live && live->isValid())
                showCounting(*tipLabel, seconds);
        });
        --*counter;
    });
    // The first firing is at once, the following ones a second apart.
    platform::dispatch::mainQueue().async([weak = std::weak_ptr(timer)] {
        if (auto live = weak.lock())
            live->fire();
    });
    tables().timers[key] = timer;
    return timer;
}

double TimerHelper::timeIntervalForKey(const std::string& key)
{
    const auto& startTimes = tables().startTimes;
    const auto found = startTimes.find(key);
    return found != startTimes.end() ? found->second : 0;
}

void TimerHelper::cancelTimerByKey(const std::string& key, const Label& tipLabel)
{
    // Stopped first, so the emptiness test below no longer counts this key's own entry.
    stopTimer(key);
    if (tables().timers.empty() && tipLabel)
        showIdle(*tipLabel);
}

void TimerHelper::cancelTimerByKey(const std::string& key)
{
    stopTimer(key);
}

void TimerHelper::reset()
{
    for (auto& [key, timer] : tables().timers)
        if (timer)
            timer->invalidate();
    tables() = Tables{};
}

}

#pragma once

#include "platform/foundation/Dispatch.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

namespace vq {

// The 59-second countdown of the "send the SMS code again" label. Countdowns live per key in
// process-wide tables, so one outlives the screen that started it; each holds its label until it
// ends. Main thread.
class TimerHelper {
public:
    using Label = std::shared_ptr<platform::ui::Label>;
    using Timer = std::shared_ptr<platform::dispatch::Timer>;

    static constexpr const char* kRegisterKey = "timer_register";
    static constexpr const char* kIdleText = "获取验证码";
    static constexpr const char* kIdleColor = "#9dbf9a";
    static constexpr const char* kCountingColor = "#c9c9c9";

    // Records now as the key's start, stops its running countdown (its label keeps its last
    // look) and counts down from 59 on `tipLabel`.
    static Timer startTimerWithKey(const std::string& key, const Label& tipLabel);
    // Runs the countdown from the key's recorded start: only while time is left unless forced.
    // Nothing when the key was never started or no time is left.
    static Timer timerCountDownWithKey(const std::string& key, const Label& tipLabel, bool forceStart);
    // The key's last start in seconds since 1 January 2001; 0 when none is recorded.
    static double timeIntervalForKey(const std::string& key);
    // Stops and forgets the key's countdown; with no countdown of any key left, the label turns idle.
    static void cancelTimerByKey(const std::string& key, const Label& tipLabel);
    static void cancelTimerByKey(const std::string& key);

    // Forgets every start time and stops every countdown (test isolation).
    static void reset();
};

}

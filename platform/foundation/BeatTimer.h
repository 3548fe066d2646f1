#pragma once

#include <functional>
#include <memory>

namespace platform::dispatch {

// A repeating timer on a beat shared by every beat timer of the same interval: one timer of the
// main run loop runs them all in one turn, in the order they joined, so what they move shows in
// one frame and the loop wakes once a beat, not once per timer. Main thread only.
class BeatTimer {
public:
    using Handler = std::function<void()>;

    // Joins the beat of `intervalSeconds` (starting it when no one is on it).
    static std::shared_ptr<BeatTimer> scheduled(double intervalSeconds, Handler handler);
    ~BeatTimer();
    BeatTimer(const BeatTimer&) = delete;
    BeatTimer& operator=(const BeatTimer&) = delete;

    // Leaves the beat; the last to leave stops it.
    void invalidate();
    bool isValid() const { return m_valid; }
    // Runs the handler now, as on a beat.
    void fire();

    BeatTimer(double interval, Handler handler);

private:
    double m_interval;
    Handler m_handler;
    bool m_valid = true;
};

}

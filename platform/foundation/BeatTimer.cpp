/*
 * Groups timers by interval so that one repeating Timer drives each group. scheduled() adds a
 * timer to its group and starts the shared Timer for the first one; on each beat runBeat() fires
 * the members in order; invalidate() takes a member out and stops the shared Timer with the last.
 * The groups live in one map without a lock.
 */
#include "platform/foundation/BeatTimer.h"

#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <map>
#include <vector>

namespace platform::dispatch {

namespace {

struct Beat {
    std::shared_ptr<Timer> timer;
    std::vector<BeatTimer*> members;
};

// Keyed by the exact double: intervals that differ in the last bit get separate beats.
std::map<double, Beat>& beats()
{
    static std::map<double, Beat> byInterval;
    return byInterval;
}

void runBeat(double interval)
{
    auto found = beats().find(interval);
    if (found == beats().end())
        return;
    // A handler may make others leave, or end its own timer: each is looked up before it runs.
    const auto members = found->second.members;
    // Walks a copy, so a timer that joins during this beat first runs on the next one.
    for (BeatTimer* member : members) {
        auto current = beats().find(interval);
        if (current == beats().end())
            return;
        const auto& now = current->second.members;
        if (std::find(now.begin(), now.end(), member) != now.end())
            member->fire();
    }
}

}

BeatTimer::BeatTimer(double interval, Handler handler)
    : m_interval(interval)
    , m_handler(std::move(handler))
{
}

std::shared_ptr<BeatTimer> BeatTimer::scheduled(double intervalSeconds, Handler handler)
{
    auto timer = std::make_shared<BeatTimer>(intervalSeconds, std::move(handler));
    Beat& beat = beats()[intervalSeconds];
    if (!beat.timer)
        beat.timer = Timer::scheduled(intervalSeconds, true, [intervalSeconds](Timer&) { runBeat(intervalSeconds); });
    // The beat does not own its members: the caller must keep the returned pointer, as dropping
    // the last one leaves the beat through the destructor.
    beat.members.push_back(timer.get());
    return timer;
}

BeatTimer::~BeatTimer() { invalidate(); }

void BeatTimer::invalidate()
{
    if (!m_valid)
        return;
    m_valid = false;
    m_handler = nullptr;
    auto found = beats().find(m_interval);
    if (found == beats().end())
        return;
    auto& members = found->second.members;
    members.erase(std::remove(members.begin(), members.end(), this), members.end());
    if (!members.empty())
        return;
    found->second.timer->invalidate();
    beats().erase(found);
}

void BeatTimer::fire()
{
    if (!m_valid)
        return;
    // A copy: the handler may invalidate this timer while it runs.
    auto handler = m_handler;
    if (handler)
        handler();
}

}

/*
 * Remembers how views move during live animations and works out what to paint of them at a given
 * time. Between beginRecording() and the matching endRecording(), willChange() saves each view's
 * state before its first change; the outermost end turns the saved states into moves towards the
 * new ones. The presentation calls read these moves, which count for nothing once their time is
 * up, their view is gone or the view has left the end state. One shared state holds it all.
 */
#include "platform/ui/ViewAnimations.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <vector>

namespace platform::ui::animations {

namespace {

struct Moving {
    std::weak_ptr<View> view;
    Presentation from;
    Presentation to;
    double start = 0;
    double duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

struct AnimationState {
    bool live = false;
    int recording = 0;
    std::vector<std::pair<std::weak_ptr<View>, Presentation>> before;
    // Keyed by address for lookup only. A new view may get a dropped one's address, so the weak
    // pointer inside tells whether the entry still holds.
    std::map<const View*, Moving> moving;
};

AnimationState& state()
{
    static AnimationState instance;
    return instance;
}

Presentation currentOf(const View& view)
{
    return {view.center(), view.bounds(), view.transform(), view.alpha()};
}

bool samePresentation(const Presentation& a, const Presentation& b)
{
    return a.center == b.center && a.bounds == b.bounds && a.transform == b.transform && a.alpha == b.alpha;
}

double mix(double from, double to, double t)
{
    return from + (to - from) * t;
}

Presentation between(const Presentation& from, const Presentation& to, double t)
{
    Presentation p;
    p.center = {mix(from.center.x, to.center.x, t), mix(from.center.y, to.center.y, t)};
    p.bounds = {mix(from.bounds.x(), to.bounds.x(), t), mix(from.bounds.y(), to.bounds.y(), t),
                mix(from.bounds.width(), to.bounds.width(), t), mix(from.bounds.height(), to.bounds.height(), t)};
    p.transform = {mix(from.transform.a, to.transform.a, t), mix(from.transform.b, to.transform.b, t),
                   mix(from.transform.c, to.transform.c, t), mix(from.transform.d, to.transform.d, t),
                   mix(from.transform.tx, to.transform.tx, t), mix(from.transform.ty, to.transform.ty, t)};
    p.alpha = mix(from.alpha, to.alpha, t);
    return p;
}

}

void setLive(bool live)
{
    state().live = live;
    // Views still moving show their end state from here on.
    if (!live)
        state().moving.clear();
}

bool isLive()
{
    return state().live;
}

void beginRecording()
{
    if (state().live)
        ++state().recording;
}

void endRecording(double delay, double duration, AnimationCurve curve)
{
    auto& s = state();
    if (!s.live || s.recording == 0)
        return;
    // Only the outermost end makes moves, so views changed in a nested animate() move with the
    // outermost delay, duration and curve.
    if (--s.recording > 0)
        return;
    const double start = Clock::shared().now() + std::max(0.0, delay);
    for (auto& [weak, from] : s.before) {
        auto view = weak.lock();
        if (!view)
            continue;
        const Presentation to = currentOf(*view);
        // A view already on its way starts from where it shows now.
        Presentation shown = from;
        presentation(*view, shown);
        // Without a positive duration no move is kept, and the view shows its end state at once
        // even when a delay was given.
        if (duration <= 0 || samePresentation(shown, to)) {
            s.moving.erase(view.get());
            continue;
        }
        s.moving[view.get()] = Moving{view, shown, to, start, duration, curve};
    }
    s.before.clear();
}

void willChange(View& view)
{
    auto& s = state();
    if (s.recording == 0)
        return;
    // Expired while the view is still being constructed, as no shared_ptr owns it yet.
    auto weak = view.weak_from_this();
    if (weak.expired())
        return;
    // The first saved state wins: alpha set to 0.5 and then 0 in one block still starts from the
    // original 1.
    for (const auto& [seen, presentation] : s.before)
        if (seen.lock().get() == &view)
            return;
    s.before.emplace_back(std::move(weak), currentOf(view));
}

bool presentation(const View& view, Presentation& shown)
{
    if (presentationAt(view, Clock::shared().now(), shown))
        return true;
    // A view that changed again outside an animation, or went away, shows as it is from now on.
    state().moving.erase(&view);
    return false;
}

// Unlike presentation(), this only reads, so asking about an earlier time does not drop a move.
bool presentationAt(const View& view, double time, Presentation& shown)
{
    auto& s = state();
    auto found = s.moving.find(&view);
    if (found == s.moving.end())
        return false;
    const Moving& moving = found->second;
    const double elapsed = time - moving.start;
    // A view that changed again outside an animation, or went away, shows as it is.
    if (moving.view.expired() || elapsed >= moving.duration || !samePresentation(currentOf(view), moving.to))
        return false;
    // During the delay the view stays at its start. With start 10, duration 2 and time 10.5, the
    // curve is given 0.5 / 2 = 0.25.
    shown = elapsed <= 0 ? moving.from : between(moving.from, moving.to, curveValue(moving.curve, elapsed / moving.duration));
    return true;
}

bool running()
{
    auto& s = state();
    const double now = Clock::shared().now();
    for (auto it = s.moving.begin(); it != s.moving.end();) {
        // A view changed outside an animation still counts until its time is up, unless
        // presentation() drops its move sooner.
        if (it->second.view.expired() || now - it->second.start >= it->second.duration)
            it = s.moving.erase(it);
        else
            ++it;
    }
    return !s.moving.empty();
}

}

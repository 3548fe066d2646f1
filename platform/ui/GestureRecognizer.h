#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui {

class View;

// Turns the touches on a view (and its subviews) into a gesture and calls its actions.
// Discrete gestures (tap, swipe) call them once on recognition; continuous ones (long press, pan)
// on began, changed and ended.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;
    using Token = std::uint64_t;

    virtual ~GestureRecognizer();
    virtual std::string className() const = 0;

    Token addTarget(Action);
    void removeTarget(Token);

    std::shared_ptr<View> view() const { return m_view.lock(); }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    // When recognised, the touches stop reaching the view (it gets touchesCancelled).
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    // This gesture is recognised only once `other` has failed.
    void requireToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Where the current (or last) touch is, in `view`'s coordinates (window for nullptr).
    Point locationIn(const View* view) const;

    // Touch input, from the touch driver.
    void touchBegan(const Touch&);
    void touchMoved(const Touch&);
    void touchEnded(const Touch&);
    void touchCancelled(const Touch&);
    // Back to Possible after a finished sequence.
    void reset();
    bool isFinished() const;

protected:
    GestureRecognizer() = default;

    virtual void began(const Touch&) {}
    virtual void moved(const Touch&) {}
    virtual void ended(const Touch&) {}
    virtual void didReset() {}

    // Continuous gestures move through Began / Changed / Ended; each fires the actions.
    void setState(State);
    // A discrete gesture has happened: fires now, or once the gestures it waits on have failed.
    void recognize();
    const Touch& lastTouch() const { return m_touch; }

private:
    friend class View;
    void attach(std::weak_ptr<View> view) { m_view = std::move(view); }
    void fire();
    void dependencyFailed();
    void dependencyRecognized();
    void notifyDependents(bool recognized);
    bool waitsOnPossible() const;

    std::weak_ptr<View> m_view;
    State m_state = State::Possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_pending = false;
    Touch m_touch;
    std::map<Token, Action> m_actions;
    Token m_nextToken = 1;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_dependents;
};

class TapGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<TapGestureRecognizer> make(Action action = {});
    std::string className() const override { return "TapGestureRecognizer"; }

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps < 1 ? 1 : taps; }

    // Time allowed between the taps of a multi-tap before the gesture fails.
    static constexpr double kMultiTapInterval = 0.35;

protected:
    void began(const Touch&) override;
    void moved(const Touch&) override;
    void ended(const Touch&) override;
    void didReset() override;

private:
    void timedOut();

    int m_tapsRequired = 1;
    Point m_start;
    RunLoop::TimerId m_timeout = 0;
};

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> make(Action action = {});
    std::string className() const override { return "LongPressGestureRecognizer"; }

    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = seconds; }

protected:
    void began(const Touch&) override;
    void moved(const Touch&) override;
    void ended(const Touch&) override;
    void didReset() override;

private:
    void pressed();

    double m_minimumDuration = 0.5;
    Point m_start;
    RunLoop::TimerId m_timer = 0;
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    enum Direction : unsigned { Right = 1, Left = 2, Up = 4, Down = 8 };

    static std::shared_ptr<SwipeGestureRecognizer> make(unsigned direction = Right, Action action = {});
    std::string className() const override { return "SwipeGestureRecognizer"; }

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }

protected:
    void began(const Touch&) override;
    void moved(const Touch&) override;
    void ended(const Touch&) override;

private:
    void check(const Touch&);

    unsigned m_direction = Right;
    Point m_start;
};

class PanGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PanGestureRecognizer> make(Action action = {});
    std::string className() const override { return "PanGestureRecognizer"; }

    // Movement since the gesture began (or since the last setTranslation), in `view`'s scale.
    Point translationIn(const View* view) const;
    void setTranslation(Point translation, const View* view);

protected:
    void began(const Touch&) override;
    void moved(const Touch&) override;
    void ended(const Touch&) override;

private:
    Point m_start;
};

}

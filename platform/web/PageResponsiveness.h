#pragma once

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <functional>
#include <memory>

typedef struct _GCancellable GCancellable;
typedef struct _WebKitWebView WebKitWebView;

namespace platform::web {

// Whether the page still answers: every few seconds of the run loop's clock the page's web process
// is asked something trivial on its main thread; a question left unanswered for kNotAnsweringSeconds
// (and at least a moment of real time: a clock moved on by a test alone proves nothing) means a
// script that never ends, or one that opens dialogs in a loop. The screen then hears it once,
// until the page answers again or the web process goes. A dialog the page waits on is the parent's
// turn, not the page's: no question counts while one is open.
class PageResponsiveness {
public:
    static constexpr double kAskEverySeconds = 3;
    static constexpr double kNotAnsweringSeconds = 6;

    PageResponsiveness(WebKitWebView*, std::function<void()> notAnswering);
    ~PageResponsiveness();
    PageResponsiveness(const PageResponsiveness&) = delete;
    PageResponsiveness& operator=(const PageResponsiveness&) = delete;

    // Held while a dialog of the page waits for the parent.
    std::shared_ptr<void> dialogOpen();
    // Whether the page was reported and has not answered since.
    bool isNotAnswering() const { return m_state->reported; }
    // The parent chose to wait: a page still silent kNotAnsweringSeconds from now is reported again.
    void waitOn();

private:
    struct State {
        WebKitWebView* view = nullptr;
        GCancellable* cancellable = nullptr;
        int dialogs = 0;
        bool asking = false;
        bool reported = false;
        double askedAt = 0;
        std::chrono::steady_clock::time_point askedAtReally;
    };

    void tick();
    void ask();
    static void restart(State&);

    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::function<void()> m_notAnswering;
    RunLoop::TimerId m_timer = 0;
};

}

#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebPagePopup.h"

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

typedef struct _GCancellable GCancellable;

namespace platform::web {

// Whether the one web process every page shares still answers. While a page is open, every few
// seconds of the run loop's clock the process is asked something trivial on its main thread; a
// question left unanswered for kNotAnsweringSeconds (and at least a moment of real time: a clock
// moved on by a test alone proves nothing) means a script that never ends, or one that opens
// dialogs in a loop. Then the page on screen, whichever it is, is asked once whether to end the
// process or wait; with no page on screen, or once a page was closed while the process was silent,
// the process is ended. A dialog a page waits on is the parent's turn: no question counts while
// one is open. Main thread.
class ProcessResponsiveness {
public:
    static constexpr double kAskEverySeconds = 3;
    static constexpr double kNotAnsweringSeconds = 6;

    // Shows the question on the page's screen and answers through the answer; false when the page
    // is out of sight (nothing is shown then).
    using AskTheParent = std::function<bool(ui::PageNotAnsweringAnswer)>;

    static ProcessResponsiveness& shared();

    // A page of the shared process, watched until the returned handle goes (the page closed).
    std::shared_ptr<void> watch(AskTheParent);
    // Held while a dialog of a page waits for the parent.
    std::shared_ptr<void> dialogOpen();
    // Whether the process was found silent and has not answered since.
    bool isNotAnswering() const { return m_found; }
    // The parent's answer to the question of one stretch of silence: end the process, or wait
    // kNotAnsweringSeconds more before asking again.
    void parentAnswered(unsigned episode, bool end);

private:
    struct Page {
        int id = 0;
        AskTheParent ask;
    };

    ProcessResponsiveness() = default;
    // Follows the warm view's process starting: a process still starting is not asked.
    void followProcessStarts();
    void keepTicking();
    void tick();
    void ask();
    void answered();
    void restart();
    void pageClosed(int id);
    void report(double waited);
    void end(const std::string& why);

    std::vector<Page> m_pages;
    int m_nextPage = 1;
    GCancellable* m_cancellable = nullptr;
    RunLoop::TimerId m_timer = 0;
    int m_dialogs = 0;
    bool m_following = false;
    // A process is starting (its first page not loaded yet): its silence means nothing.
    bool m_processStarting = false;
    // A question is on its way to the process.
    bool m_asking = false;
    // The process was found silent in this stretch of silence.
    bool m_found = false;
    // The parent is looking at the question.
    bool m_questionShown = false;
    // A page went since the process last answered: the page that went may be the one that hangs.
    bool m_pageClosedWhileSilent = false;
    // Counts stretches of silence: an answer from an earlier one is dropped.
    unsigned m_episode = 0;
    double m_askedAt = 0;
    std::chrono::steady_clock::time_point m_askedAtReally;
};

}

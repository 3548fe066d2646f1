#include "platform/web/PageResponsiveness.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"

#include <webkit2/webkit2.h>

namespace platform::web {

namespace {

// Real time the page must have had to answer, whatever the run loop's clock says.
constexpr double kRealMomentSeconds = 1;
// Answered by the web process's main thread, as a page's script is: a question with no script and
// no value to carry back.
constexpr const char* kQuestion = WEBKIT_EDITING_COMMAND_COPY;

}

PageResponsiveness::PageResponsiveness(WebKitWebView* view, std::function<void()> notAnswering)
    : m_notAnswering(std::move(notAnswering))
{
    m_state->view = view;
    m_state->cancellable = g_cancellable_new();
    m_timer = RunLoop::main().schedule(kAskEverySeconds, [this] { tick(); });
}

PageResponsiveness::~PageResponsiveness()
{
    RunLoop::main().cancel(m_timer);
    g_cancellable_cancel(m_state->cancellable);
    g_object_unref(m_state->cancellable);
    m_state->view = nullptr;
}

std::shared_ptr<void> PageResponsiveness::dialogOpen()
{
    ++m_state->dialogs;
    return std::shared_ptr<void>(nullptr, [state = m_state](void*) {
        --state->dialogs;
        // The question waited behind the dialog: its time starts now.
        restart(*state);
    });
}

void PageResponsiveness::waitOn()
{
    if (!m_state->reported)
        return;
    m_state->reported = false;
    restart(*m_state);
}

void PageResponsiveness::restart(State& state)
{
    state.askedAt = Clock::shared().now();
    state.askedAtReally = std::chrono::steady_clock::now();
}

void PageResponsiveness::tick()
{
    m_timer = RunLoop::main().schedule(kAskEverySeconds, [this] { tick(); });
    State& state = *m_state;
    if (state.dialogs > 0) {
        restart(state);
        return;
    }
    if (!state.asking) {
        ask();
        return;
    }
    const double waited = Clock::shared().now() - state.askedAt;
    const double waitedReally = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.askedAtReally).count();
    if (state.reported || waited < kNotAnsweringSeconds || waitedReally < kRealMomentSeconds)
        return;
    state.reported = true;
    Log::write("web: the page stopped answering for " + std::to_string(static_cast<int>(waited)) + " s");
    m_notAnswering();
}

void PageResponsiveness::ask()
{
    State& state = *m_state;
    state.asking = true;
    restart(state);
    auto* answered = new std::weak_ptr<State>(m_state);
    webkit_web_view_can_execute_editing_command(state.view, kQuestion, state.cancellable,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::weak_ptr<State>> weak(static_cast<std::weak_ptr<State>*>(data));
            // Any answer counts, an error too (the web process went).
            webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            auto live = weak->lock();
            if (!live || !live->view)
                return;
            live->asking = false;
            live->reported = false;
        },
        answered);
}

}

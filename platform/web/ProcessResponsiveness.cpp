#include "platform/web/ProcessResponsiveness.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/web/BrowserSession.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>

namespace platform::web {

namespace {

// Real time the process must have had to answer, whatever the run loop's clock says.
constexpr double kRealMomentSeconds = 1;
// Answered by the web process's main thread, as a page's script is: a question with no script and
// no value to carry back.
constexpr const char* kQuestion = WEBKIT_EDITING_COMMAND_COPY;

// The parent's answer to one question: one that is dropped unanswered waits.
struct ParentAnswer {
    unsigned episode = 0;
    bool given = true;
    ~ParentAnswer()
    {
        if (!given)
            ProcessResponsiveness::shared().parentAnswered(episode, false);
    }
};

}

ProcessResponsiveness& ProcessResponsiveness::shared()
{
    static ProcessResponsiveness watcher;
    return watcher;
}

std::shared_ptr<void> ProcessResponsiveness::watch(AskTheParent ask)
{
    const int id = m_nextPage++;
    m_pages.push_back({id, std::move(ask)});
    keepTicking();
    return std::shared_ptr<void>(nullptr, [id](void*) { shared().pageClosed(id); });
}

std::shared_ptr<void> ProcessResponsiveness::dialogOpen()
{
    ++m_dialogs;
    return std::shared_ptr<void>(nullptr, [](void*) {
        auto& watcher = shared();
        --watcher.m_dialogs;
        // The question waited behind the dialog: its time starts now.
        watcher.restart();
    });
}

void ProcessResponsiveness::keepTicking()
{
    // Set afresh each time: a test's loop may have dropped the one before with all it held.
    RunLoop::main().cancel(m_timer);
    m_timer = RunLoop::main().schedule(kAskEverySeconds, [] { shared().tick(); });
}

void ProcessResponsiveness::restart()
{
    m_askedAt = Clock::shared().now();
    m_askedAtReally = std::chrono::steady_clock::now();
}

void ProcessResponsiveness::tick()
{
    m_timer = 0;
    // At rest with no page open; a question still out is followed to its end.
    if (m_pages.empty() && !m_asking)
        return;
    keepTicking();
    if (m_dialogs > 0) {
        restart();
        return;
    }
    followProcessStarts();
    if (m_processStarting) {
        restart();
        return;
    }
    if (!m_asking) {
        ask();
        return;
    }
    const double waited = Clock::shared().now() - m_askedAt;
    const double waitedReally = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_askedAtReally).count();
    if (m_questionShown || waited < kNotAnsweringSeconds || waitedReally < kRealMomentSeconds)
        return;
    report(waited);
}

void ProcessResponsiveness::followProcessStarts()
{
    if (m_following)
        return;
    m_following = true;
    WebKitWebView* warm = BrowserSession::warmView();
    m_processStarting = webkit_web_view_is_loading(warm);
    g_signal_connect(warm, "web-process-terminated", G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer) {
        shared().m_processStarting = true;
        shared().m_asking = false;
    }), nullptr);
    g_signal_connect(warm, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer) {
        if (event == WEBKIT_LOAD_FINISHED)
            shared().m_processStarting = false;
    }), nullptr);
}

void ProcessResponsiveness::ask()
{
    m_asking = true;
    restart();
    // Every page's view shares the warm view's process: asking it asks them all.
    webkit_web_view_can_execute_editing_command(BrowserSession::warmView(), kQuestion, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer) {
            // Any answer counts, an error too (the web process went).
            webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            shared().answered();
        },
        nullptr);
}

void ProcessResponsiveness::answered()
{
    m_asking = false;
    m_found = false;
    m_pageClosedWhileSilent = false;
}

void ProcessResponsiveness::report(double waited)
{
    m_found = true;
    const std::string silence = "web: the web process stopped answering for " + std::to_string(static_cast<int>(waited)) + " s";
    if (m_pageClosedWhileSilent) {
        end(silence + " after a page was closed; it is ended");
        return;
    }
    // The newest page first: a page pushed over another is the one in front.
    for (auto page = m_pages.rbegin(); page != m_pages.rend(); ++page) {
        auto answer = std::make_shared<ParentAnswer>();
        answer->episode = m_episode;
        const auto ask = page->ask;
        if (!ask([answer](bool end) {
                answer->given = true;
                shared().parentAnswered(answer->episode, end);
            }))
            continue;
        answer->given = false;
        m_questionShown = true;
        Log::write(silence + "; the page on screen asks the parent");
        return;
    }
    end(silence + " with no page on screen; it is ended");
}

void ProcessResponsiveness::parentAnswered(unsigned episode, bool end)
{
    if (episode != m_episode)
        return;
    m_questionShown = false;
    // A process that answered again while the parent read the question is kept.
    if (end && m_found)
        this->end("web: the parent ended the web process that stopped answering");
    else if (!end)
        restart();
}

void ProcessResponsiveness::pageClosed(int id)
{
    m_pages.erase(std::remove_if(m_pages.begin(), m_pages.end(), [id](const Page& page) { return page.id == id; }), m_pages.end());
    if (m_found) {
        end("web: a page was closed while the web process was not answering; it is ended");
        return;
    }
    // Whether the page that went was the one that hangs shows by the process's next answer.
    followProcessStarts();
    if (!m_asking && !m_processStarting) {
        ask();
        keepTicking();
    }
    m_pageClosedWhileSilent = m_asking;
}

void ProcessResponsiveness::end(const std::string& why)
{
    Log::write(why);
    ++m_episode;
    // The question went with the process; the next one asks the process that follows, once started.
    m_asking = false;
    m_processStarting = true;
    m_found = false;
    m_questionShown = false;
    m_pageClosedWhileSilent = false;
    restart();
    // Every page of the shared process goes with it, each reported as lost.
    webkit_web_view_terminate_web_process(BrowserSession::warmView());
}

}

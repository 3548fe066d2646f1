#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebError.h"

#include <glib.h>

#include <mutex>
#include <string>
#include <vector>

using platform::ui::WebError;
using platform::ui::WebViewBridge;
using vqtest::BrowserEngineTest;

namespace {

// The engine's complaints while it lives: GLib's checks log a critical line for a call the engine
// refuses, such as a second answer to a script message it has already answered.
class EngineComplaints {
public:
    EngineComplaints() : m_handler(g_log_set_handler(nullptr, G_LOG_LEVEL_CRITICAL, &EngineComplaints::heard, this)) {}
    ~EngineComplaints() { g_log_remove_handler(nullptr, m_handler); }
    EngineComplaints(const EngineComplaints&) = delete;
    EngineComplaints& operator=(const EngineComplaints&) = delete;

    std::vector<std::string> about(const std::string& call) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::string> found;
        for (const auto& line : m_lines)
            if (line.find(call) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    static void heard(const gchar*, GLogLevelFlags, const gchar* message, gpointer self)
    {
        auto& complaints = *static_cast<EngineComplaints*>(self);
        std::lock_guard lock(complaints.m_mutex);
        complaints.m_lines.emplace_back(message ? message : "");
    }

    guint m_handler;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}

class BridgeRelay : public BrowserEngineTest {
protected:
    std::string out() { return page("document.getElementById('out').textContent"); }
};

// A native handler that answers a call twice (at once, then again later, as a careless screen
// might) is heard once by the page: its callback runs once, with the first answer, and the page's
// next call is answered as usual. The engine is asked to answer each call once: a second answer
// would be refused with a critical line (and end a build of the engine with its checks on).
TEST_F(BridgeRelay, ACallAnsweredTwiceIsHeardOnceByThePage)
{
    const EngineComplaints complaints;
    std::vector<WebViewBridge::ResponseCallback> kept;
    webView->bridge().registerHandler("twice", [&](const std::string& data, WebViewBridge::ResponseCallback answer) {
        answer("first " + data);
        answer("second " + data);
        kept.push_back(std::move(answer));
    });
    servePage("/web/twice.html", "<title>Twice</title><p id=out></p><script>"
        "var heard = [];"
        "function show() { document.getElementById('out').textContent = heard.join('|'); }"
        "WebViewJavascriptBridge.callHandler('twice', 'a', function (answer) { heard.push(answer); show(); });"
        "</script>");
    load(server->url("/web/twice.html"));
    ASSERT_TRUE(waitFor([&] { return out() == "first a"; })) << out();
    // Answered once more from a later turn of the loop.
    ASSERT_EQ(kept.size(), 1u);
    kept.front()("third a");
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(out(), "first a") << "the page heard one answer";

    page("WebViewJavascriptBridge.callHandler('twice', 'b', function (answer) { heard.push(answer); show(); }), 'called'");
    ASSERT_TRUE(waitFor([&] { return out() == "first a|first b"; })) << out();
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(out(), "first a|first b");
    EXPECT_EQ(complaints.about("webkit_script_message_reply"), std::vector<std::string>{}) << "each call answered to the engine once";
}

// The relay that carries the page's calls to the client lives in the top frame only: a frame of
// the same site inside the page that fires the relay's event in its own document, with a call
// as the page's bridge writes it, reaches no handler. The page's own call does.
TEST_F(BridgeRelay, AFrameFiringTheRelaysEventInItsOwnDocumentReachesNoHandler)
{
    std::vector<std::string> heard;
    webView->bridge().registerHandler("memberBusinessOrder", [&](const std::string& data, WebViewBridge::ResponseCallback answer) {
        heard.push_back(data + " from " + webView->bridge().callerAddress());
        answer("ok");
    });
    servePage("/web/inner.html", "<script>"
        "document.dispatchEvent(new CustomEvent('vaxiqo-bridge-call',"
        " {detail: JSON.stringify({id: 1, handlerName: 'memberBusinessOrder', data: 'frame'})}));"
        "setTimeout(function () { parent.postMessage('fired', '*'); }, 300);</script>");
    servePage("/web/outer.html", "<title>Outer</title><p id=out></p><iframe src=\"/web/inner.html\"></iframe><script>"
        "addEventListener('message', function (event) { if (event.data !== 'fired') return;"
        " WebViewJavascriptBridge.callHandler('memberBusinessOrder', 'page', function (answer) {"
        " document.getElementById('out').textContent = answer; }); });</script>");
    load(server->url("/web/outer.html"));
    ASSERT_TRUE(waitFor([&] { return out() == "ok"; })) << out();
    loop().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(heard, std::vector<std::string>{"page from " + server->url("/web/outer.html")}) << "the page's own call only";
}

// A server's redirect to an address the engine itself would go on to (a phone number, a mail
// address, an install link, another program's link) is refused by the client before the screen
// is asked about it: the load fails with the refused address's error and the page stays.
TEST_F(BridgeRelay, ARedirectToAnAddressOnlyTheClientRefusesIsRefused)
{
    const std::vector<std::string> targets{
        "tel:13800000000",
        "sms:13800000000",
        "mailto:teacher@example.com",
        "itms-services://?action=download-manifest&url=https://example.com/a.plist",
        "weixin://dl/business",
        "about:srcdoc",
    };
    int n = 0;
    for (const auto& target : targets) {
        SCOPED_TRACE(target);
        const std::string path = "/web/redirect" + std::to_string(n++) + ".html";
        vq::server::ForcedReply redirect;
        redirect.status = 302;
        redirect.location = target;
        redirect.contentType = "text/html";
        server->forceReply(path, redirect);
        const auto failures = recorder.failures.size();
        recorder.asked.clear();
        load(server->url(path));
        loop().runUntil([] { return false; }, 0.3);
        ASSERT_EQ(recorder.failures.size(), failures + 1);
        EXPECT_EQ(recorder.failures.back().code, WebError::kUnsupportedURL);
        for (const auto& [asked, type] : recorder.asked)
            EXPECT_EQ(asked.rfind(target, 0), std::string::npos) << "the screen was asked about " << asked;
        EXPECT_NE(webView->url().rfind(target, 0), 0u) << webView->url();
    }
}

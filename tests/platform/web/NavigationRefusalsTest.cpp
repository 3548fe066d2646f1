#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/DesktopProcess.h"

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::ui::WebError;
using vqtest::BrowserEngineTest;

namespace {

// A page whose blue block (20, 100, 200 x 60) is a link to `target`.
std::string linkPage(const std::string& target, const std::string& attributes = {})
{
    return "<title>Links</title><style>body{margin:0} #go{position:absolute;left:20px;top:100px;width:200px;height:60px;"
           "background:#0000ff;display:block}</style><a id=go href=\"" + target + "\" " + attributes + "></a>";
}

}

class NavigationRefusals : public BrowserEngineTest {
protected:
    void SetUp() override
    {
        BrowserEngineTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
        // A file of the parent's machine, outside the application.
        secret = platform::Sandbox::documents() / "secret.txt";
        std::filesystem::create_directories(secret.parent_path());
        std::ofstream(secret) << "SECRET-OF-THE-PARENT";
    }
    void TearDown() override
    {
        platform::Log::setSink({});
        BrowserEngineTest::TearDown();
    }

    bool processEnded() const
    {
        for (const auto& line : logged)
            if (line.find("web process ended") != std::string::npos)
                return true;
        return false;
    }

    bool screenWasAskedAbout(const std::string& url) const
    {
        for (const auto& [asked, type] : recorder.asked)
            if (asked.rfind(url, 0) == 0)
                return true;
        return false;
    }

    std::vector<std::string> logged;
    std::filesystem::path secret;
};

// An address the client never loads is refused wherever it comes from (a server's redirect, a
// tapped link, the page's own script) before the engine acts on it: the screen is not asked about
// it, a load that ends on it fails with the refused address's error, and the page's web process
// lives on, a file address too, with no file page of the client shown before.
TEST_F(NavigationRefusals, RefusedAddressesAreRefusedOnEveryRoadWithoutEndingTheWebProcess)
{
    const std::string file = "file://" + secret.string();
    enum class Road { Redirect, TappedLink, TappedNewWindowLink, PageScript };
    struct Case {
        Road road;
        std::string target;
        // The failure a redirect reports (0: the engine's own).
        int code;
    };
    const std::vector<Case> cases{
        {Road::Redirect, "file:///etc/passwd", WebError::kNoPermissionsToReadFile},
        {Road::Redirect, file, WebError::kNoPermissionsToReadFile},
        // The client opens the bundle's pages itself; a server never leads to one.
        {Road::Redirect, "file://" + (platform::Sandbox::bundle() / "pages" / "service-provision.html").string(), WebError::kUnsupportedURL},
        {Road::Redirect, "data:text/html,<title>data</title>", WebError::kUnsupportedURL},
        {Road::Redirect, "ftp://127.0.0.1/x", 0},
        {Road::TappedLink, file, 0},
        {Road::TappedLink, "data:text/html,<title>data</title>", 0},
        {Road::TappedLink, "ftp://127.0.0.1/x", 0},
        {Road::TappedNewWindowLink, file, 0},
        {Road::TappedNewWindowLink, "javascript:document.title='ran'", 0},
        {Road::PageScript, file, 0},
        {Road::PageScript, "data:text/html,<title>data</title>", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.road)) + " " + c.target);
        const std::string path = "/web/refusal" + std::to_string(n++) + ".html";
        const auto failures = recorder.failures.size();
        logged.clear();
        switch (c.road) {
        case Road::Redirect: {
            vq::server::ForcedReply redirect;
            redirect.status = 302;
            redirect.location = c.target;
            redirect.contentType = "text/html";
            server->forceReply(path, redirect);
            load(server->url(path));
            ASSERT_EQ(recorder.failures.size(), failures + 1);
            if (c.code != 0) {
                EXPECT_EQ(recorder.failures.back().code, c.code);
            }
            break;
        }
        case Road::TappedLink:
        case Road::TappedNewWindowLink:
            servePage(path, linkPage(c.target, c.road == Road::TappedNewWindowLink ? "target=_blank" : ""));
            load(server->url(path));
            ASSERT_TRUE(shown({30, 105}));
            click({120, 130});
            break;
        case Road::PageScript:
            servePage(path, "<title>Script</title><script>location.href = " + nlohmann::json(c.target).dump() + ";</script>");
            load(server->url(path));
            break;
        }
        loop().runUntil([] { return false; }, 0.5);
        EXPECT_FALSE(screenWasAskedAbout(c.target));
        EXPECT_NE(webView->url().rfind(c.target.substr(0, 5), 0), 0u) << webView->url();
        EXPECT_EQ(page("document.documentElement.textContent.search(/SECRET|root:/) < 0 ? 'clean' : 'leaked'"), "clean");
        EXPECT_NE(page("document.title"), "ran");
        EXPECT_FALSE(processEnded());
        if (c.road != Road::Redirect) {
            EXPECT_EQ(webView->url(), server->url(path)) << "the page stays";
        }
    }
}

// A web process the engine starts again after the last one ended (a crash, the machine short of
// memory) is no more ended by a server's redirect to a file than the first: after the parent
// reloads the page that lost its process and opens another, that page's redirect fails with the
// refused address's error, and the next page loads in that same process.
TEST_F(NavigationRefusals, ARedirectToAFileInARestartedWebProcessFailsWithTheRefusedAddress)
{
    servePage("/web/before.html", "<title>Before</title>");
    load(server->url("/web/before.html"));
    ASSERT_FALSE(vqtest::killWebProcesses().empty());
    ASSERT_TRUE(waitFor([&] { return processEnded(); }));
    webView->reload();
    ASSERT_TRUE(waitFor([&] { return recorder.finished == 2; }));
    ASSERT_EQ(webView->pageTitle(), "Before");

    // That page closes, and the parent opens another.
    auto screen = webView->superview();
    webView->removeFromSuperview();
    webView.reset();
    ASSERT_TRUE(waitFor([] { return vqtest::descendantsNamed(getpid(), "WebKitWebProces").size() == 1; }));
    webView = platform::ui::WebView::make({0, 0, 320, 480});
    recorder = {};
    webView->setDelegate(&recorder);
    screen->addSubview(webView);
    window->layoutIfNeeded();
    logged.clear();
    load(server->url("/web/before.html"));
    const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");

    vq::server::ForcedReply redirect;
    redirect.status = 302;
    redirect.location = "file:///etc/passwd";
    redirect.contentType = "text/html";
    server->forceReply("/web/to-file.html", redirect);
    load(server->url("/web/to-file.html"));
    ASSERT_EQ(recorder.failures.size(), 1u);
    EXPECT_EQ(recorder.failures.back().code, WebError::kNoPermissionsToReadFile);
    EXPECT_EQ(recorder.failures.back().description, "file outside the application");
    loop().runUntil([] { return false; }, 0.5);
    EXPECT_FALSE(processEnded());
    EXPECT_NE(webView->url().rfind("file:", 0), 0u) << webView->url();

    const int finished = recorder.finished;
    load(server->url("/web/before.html"));
    EXPECT_EQ(recorder.finished, finished + 1);
    EXPECT_EQ(vqtest::descendantsNamed(getpid(), "WebKitWebProces"), processes);
}

// A file page the client loads and then stops is cancelled, not refused.
TEST_F(NavigationRefusals, AFilePageOfTheClientThatIsStoppedIsCancelled)
{
    const auto failures = recorder.failures.size();
    platform::HttpRequest request;
    request.url = "file://" + (platform::Sandbox::bundle() / "pages" / "service-provision.html").string();
    webView->loadRequest(request);
    webView->stopLoading();
    loop().runUntil([] { return false; }, 0.5);
    for (auto i = failures; i < recorder.failures.size(); ++i)
        EXPECT_EQ(recorder.failures[i].code, WebError::kCancelled);
}

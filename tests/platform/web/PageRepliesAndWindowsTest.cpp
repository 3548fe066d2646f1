#include "tests/platform/web/BrowserEngineFixture.h"

#include "platform/foundation/Log.h"

#include <glib.h>

#include <filesystem>
#include <string>
#include <vector>

using platform::HttpRequest;
using platform::ui::WebNavigationType;
using vqtest::BrowserEngineTest;

namespace {

constexpr const char* kAttachmentName = "report-of-the-page.bin";

// A page whose blue block (20, 100, 200 x 60) runs `onTap`, or is a link with these attributes.
std::string blockPage(const std::string& inside)
{
    return "<title>Start</title><style>body{margin:0} #go{position:absolute;left:20px;top:100px;width:200px;height:60px;"
           "background:#0000ff;display:block;border:0}</style>" + inside;
}

// Files named like the attachment anywhere the engine could put a download.
std::vector<std::filesystem::path> attachmentFiles(const std::filesystem::path& root)
{
    std::vector<std::filesystem::path> places{root};
    if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD))
        places.emplace_back(downloads);
    places.emplace_back(g_get_home_dir());
    std::vector<std::filesystem::path> found;
    for (const auto& place : places) {
        std::error_code error;
        const bool deep = place == root;
        if (deep) {
            for (auto it = std::filesystem::recursive_directory_iterator(place, error); !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (it->path().filename().string().find("report-of-the-page") != std::string::npos)
                    found.push_back(it->path());
            }
            continue;
        }
        for (auto it = std::filesystem::directory_iterator(place, error); !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            if (it->path().filename().string().find("report-of-the-page") != std::string::npos)
                found.push_back(it->path());
        }
    }
    return found;
}

class PageRepliesAndWindows : public BrowserEngineTest {
protected:
    void SetUp() override
    {
        BrowserEngineTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override
    {
        platform::Log::setSink({});
        BrowserEngineTest::TearDown();
    }

    bool loggedContaining(const std::string& part) const
    {
        for (const auto& line : logged)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::vector<std::string> logged;
};

}

// A reply the engine cannot show (bytes of no page type, or a page sent as an attachment) is
// refused, by whichever road it comes: the page on screen stays, nothing is saved anywhere, and
// the refusal is logged.
TEST_F(PageRepliesAndWindows, AReplyTheEngineCannotShowIsRefusedWithNothingWritten)
{
    enum class Road { Loaded, TappedLink, PageScript };
    const struct {
        const char* name;
        std::string contentType;
        std::string disposition;
        Road road;
    } cases[] = {
        {"bytes loaded", "application/octet-stream", "", Road::Loaded},
        {"bytes behind a tapped link", "application/octet-stream", "", Road::TappedLink},
        {"bytes the page's script goes to", "application/octet-stream", "", Road::PageScript},
        {"an attached page loaded", "text/html", std::string("attachment; filename=") + kAttachmentName, Road::Loaded},
        {"an attached page behind a tapped link", "text/html", std::string("attachment; filename=") + kAttachmentName, Road::TappedLink},
        {"attached bytes behind a tapped link", "application/octet-stream", std::string("attachment; filename=") + kAttachmentName, Road::TappedLink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        vq::server::ForcedReply attachment;
        attachment.body = "<title>saved</title>REPORT-BYTES";
        attachment.contentType = c.contentType;
        attachment.contentDisposition = c.disposition;
        server->forceReply(std::string("/files/") + kAttachmentName, attachment);
        const std::string target = server->url(std::string("/files/") + kAttachmentName);
        const std::string start = server->url("/web/start.html");
        std::string expectedUrl = start;
        switch (c.road) {
        case Road::Loaded:
            servePage("/web/start.html", blockPage("<p>start</p>"));
            load(start);
            load(target);
            break;
        case Road::TappedLink:
            servePage("/web/start.html", blockPage("<a id=go href=\"" + target + "\"></a>"));
            load(start);
            ASSERT_TRUE(shown({30, 105}));
            click({120, 130});
            break;
        case Road::PageScript:
            servePage("/web/start.html", blockPage("<script>setTimeout(function () { location.href = '" + target + "'; }, 0);</script>"));
            load(start);
            break;
        }
        ASSERT_TRUE(waitFor([&] { return server->requestLog().last(std::string("/files/") + kAttachmentName).has_value(); }));
        ASSERT_TRUE(waitFor([&] { return loggedContaining("refused"); }));
        loop().runUntil([] { return false; }, 0.5);
        EXPECT_EQ(webView->url(), expectedUrl) << "the page stays";
        EXPECT_NE(page("document.title"), "saved");
        EXPECT_TRUE(attachmentFiles(root).empty()) << attachmentFiles(root).front();
        EXPECT_TRUE(loggedContaining("a reply the page cannot show was refused"));
        server->clearForcedReply(std::string("/files/") + kAttachmentName);
        server->requestLog().clear();
    }
}

// A page asking for a window of its own (a link with target=_blank, window.open) gets its page
// loaded in the same view, asked of the screen as a tapped link; no second view or window opens.
TEST_F(PageRepliesAndWindows, ANewWindowRequestLoadsInTheSameView)
{
    const struct {
        const char* name;
        std::string inside;
    } cases[] = {
        {"a link with target=_blank", "<a id=go target=_blank href=\"/web/next.html\"></a>"},
        {"window.open from a tap", "<button id=go onclick=\"window.open('/web/next.html')\"></button>"},
        {"window.open with a window name", "<button id=go onclick=\"window.open('/web/next.html', 'other', 'width=200')\"></button>"},
    };
    servePage("/web/next.html", "<title>Next</title><p>next</p>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servePage("/web/start.html", blockPage(c.inside));
        load(server->url("/web/start.html"));
        ASSERT_TRUE(shown({30, 105}));
        recorder.asked.clear();
        const int finished = recorder.finished;
        click({120, 130});
        ASSERT_TRUE(waitFor([&] { return recorder.finished > finished; }));
        EXPECT_EQ(webView->url(), server->url("/web/next.html"));
        EXPECT_EQ(webView->pageTitle(), "Next");
        ASSERT_EQ(recorder.asked.size(), 1u) << "asked once";
        EXPECT_EQ(recorder.asked[0], std::make_pair(server->url("/web/next.html"), WebNavigationType::LinkClicked));
        EXPECT_TRUE(webView->canGoBack()) << "the page it came from is one step back";
        loop().runUntil([] { return false; }, 0.3);
        EXPECT_EQ(server->requestLog().entriesFor("/web/next.html").size(), 1u) << "loaded once, in this view";
        server->requestLog().clear();
    }
}

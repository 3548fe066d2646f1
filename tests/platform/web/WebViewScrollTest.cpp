/*
 * Loads pages from the test server into a web view on the headless engine and moves them with
 * simulated touches. The engine is passed in by hand, so the page sits in a scroll view whose
 * offset and content size can be read directly. Each test first serves and loads its HTML, then
 * compares the scroll view with the height the page painter gives for the same blocks, or looks
 * for the closing image in rendered pixels. Frame changes need a layout pass before the new sizes
 * are read.
 */
#include "platform/render/ViewRenderer.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/WebEngineHeadless.h"
#include "platform/ui/WebPagePainter.h"
#include "platform/ui/WebView.h"
#include "tests/support/StandInServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::ui;

namespace {

class WebViewScrollTest : public vqtest::StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        // The fallback engine of a machine without a display lays its page out in a scroll view.
        webView = WebView::make(Rect{0, 0, 320, 480}, std::make_unique<WebEngineHeadless>());
        // The row count below looks for grey, so the ground behind the page gets a colour well
        // outside its tolerance.
        webView->setBackgroundColor(Color::white());
        touches = std::make_unique<TouchDriver>(webView);
    }

    // Serves the HTML under the path and returns once loading has ended, so callers can read the
    // content size and offset straight away. A second call replaces the page in the same view.
    void show(const std::string& path, std::string html)
    {
        vq::server::ForcedReply reply;
        reply.body = std::move(html);
        reply.contentType = "text/html; charset=utf-8";
        server->forceReply(path, reply);
        HttpRequest request;
        request.url = server->url(path);
        webView->loadRequest(request);
        loop().runUntil([&] { return !webView->isLoading(); });
    }

    // Sixty paragraphs, then a grey box of an image without alt text closing the page.
    static std::string longPage()
    {
        std::string html = "<h1>成长档案</h1>";
        for (int i = 0; i < 60; ++i)
            html += "<p>Week " + std::to_string(i) + ": the class planted beans and watched them grow.</p>";
        return html + "<img src=end.png width=296 height=120>";
    }

    // Rows of the rendered view that the image box's grey fills across the column.
    int boxRows()
    {
        const auto image = ViewRenderer::render(*webView, 1);
        int rows = 0;
        for (int y = 0; y < image->pixelHeight(); ++y) {
            bool filled = true;
            // A row counts only if all 280 columns from 20 to 299 are grey, which keeps lines of
            // text out of the count. The scan of a row ends at its first mismatch.
            for (int x = 20; x < 300 && filled; ++x) {
                const Color c = image->pixel(x, y);
                // The tolerance takes up the rounding of a stored channel: 0.9 kept as 230 of 255
                // reads back as about 0.902.
                filled = std::abs(c.red - 0.9) < 0.02 && std::abs(c.green - 0.9) < 0.02 && std::abs(c.blue - 0.9) < 0.02;
            }
            rows += filled ? 1 : 0;
        }
        return rows;
    }

    double offsetY() { return webView->scrollView()->contentOffset().y; }
    double lowestOffset() { return webView->scrollView()->maximumContentOffset().y; }

    std::shared_ptr<WebView> webView;
    std::unique_ptr<TouchDriver> touches;
};

TEST_F(WebViewScrollTest, TheContentIsThePaintedPage)
{
    show("/web/long.html", longPage());
    const auto& scrollView = webView->scrollView();
    EXPECT_EQ(scrollView->frame(), webView->bounds());
    const double height = WebPagePainter::height(webView->pageBlocks(), 320);
    EXPECT_GT(height, 3 * 480.0);
    EXPECT_EQ(scrollView->contentSize(), (Size{320, height}));
    EXPECT_EQ(offsetY(), 0);
    // At the lowest offset the page's last point meets the bottom edge of the 480 point view.
    EXPECT_EQ(lowestOffset(), height - 480);

    // A short page fits: nothing to scroll, a drag leaves it where it is.
    show("/web/short.html", "<p>One line.</p>");
    EXPECT_LT(scrollView->contentSize().height, 480);
    touches->drag({160, 400}, {160, 100});
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(WebViewScrollTest, DragsMoveThePageInsideItsEdges)
{
    show("/web/long.html", longPage());
    EXPECT_EQ(boxRows(), 0) << "the end of the page lies below the view";

    touches->drag({160, 400}, {160, 100});
    // The finger goes up from 400 to 100, so the page moves by the full 300. The next drag goes
    // 100 down, which leaves 300 - 100 = 200.
    EXPECT_EQ(offsetY(), 300);
    touches->drag({160, 300}, {160, 400});
    EXPECT_EQ(offsetY(), 200);
    // Never past the top, nor past the bottom, even mid-drag.
    touches->drag({160, 100}, {160, 460});
    // The finger goes 360 down from an offset of 200, which without the limit would end at -160.
    EXPECT_EQ(offsetY(), 0);
    // Each drag covers 440 points. The cap of 20 ends the loop if the page stops moving early, and
    // the check after it then fails instead of the test hanging.
    for (int i = 0; i < 20 && offsetY() < lowestOffset(); ++i)
        touches->drag({160, 460}, {160, 20});
    EXPECT_EQ(offsetY(), lowestOffset());
    // The touch is sent step by step so that the offset can be read while the finger is still
    // down, not only after it lifts.
    touches->began({160, 460});
    touches->moved({160, 300});
    touches->moved({160, 10});
    EXPECT_EQ(offsetY(), lowestOffset());
    touches->ended({160, 10});
    EXPECT_EQ(boxRows(), 120) << "the end of the page is seen";
}

TEST_F(WebViewScrollTest, AProgrammaticOffsetSurvivesRelayoutAndANewPageStartsAtTheTop)
{
    show("/web/long.html", longPage());
    const auto& scrollView = webView->scrollView();
    // The long page is over 1440 points high in a 480 point view, so at least 960 can be scrolled
    // and 500 is within reach.
    scrollView->setContentOffset({0, 500});
    webView->setFrame({0, 20, 320, 480});
    webView->setNeedsLayout();
    webView->layoutIfNeeded();
    EXPECT_EQ(offsetY(), 500);

    // Narrower, the page wraps longer and the reader's place stays.
    webView->setFrame({0, 20, 200, 400});
    webView->layoutIfNeeded();
    EXPECT_EQ(scrollView->frame(), (Rect{0, 0, 200, 400}));
    EXPECT_EQ(scrollView->contentSize(), (Size{200, WebPagePainter::height(webView->pageBlocks(), 200)}));
    EXPECT_EQ(offsetY(), 500);
    // Wider again, a place past the new bottom comes back to it.
    scrollView->setContentOffset({0, lowestOffset()});
    webView->setFrame({0, 20, 320, 480});
    webView->layoutIfNeeded();
    EXPECT_EQ(offsetY(), lowestOffset());

    show("/web/other.html", longPage());
    EXPECT_EQ(offsetY(), 0);
    scrollView->setContentOffset({0, 300});
    webView->reload();
    loop().runUntil([&] { return !webView->isLoading(); });
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(WebViewScrollTest, InsideAScrollViewThePageScrollsAndAPullAtItsTopReachesTheOuterView)
{
    // A page screen's arrangement: the web view in a scroll view that may be pulled to refresh.
    auto host = View::make({0, 0, 320, 480});
    auto outer = ScrollView::make({0, 0, 320, 480});
    outer->setContentSize({320, 480});
    outer->setAlwaysBounceVertical(true);
    host->addSubview(outer);
    outer->addSubview(webView);
    // Touches start at the host, above both scroll views, so the two have to settle who takes a
    // drag. The fixture's own driver starts at the web view.
    TouchDriver driver(host);
    struct Pulls : ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView& scrollView) override { offsets.push_back(scrollView.contentOffset().y); }
        std::vector<double> offsets;
    };
    auto pulls = std::make_shared<Pulls>();
    outer->setDelegate(pulls);
    show("/web/long.html", longPage());

    driver.drag({160, 100}, {160, 300});
    EXPECT_EQ(offsetY(), 0) << "the page does not move past its top";
    ASSERT_FALSE(pulls->offsets.empty());
    // The page already stands at 0, so the 200 point pull goes to the outer view instead, down to
    // -200. It is back at 0 when the drag returns, so only the recorded offsets show it.
    EXPECT_EQ(*std::min_element(pulls->offsets.begin(), pulls->offsets.end()), -200) << "the outer view is pulled";
    EXPECT_EQ(outer->contentOffset().y, 0);

    // Up the page, then back down it: the page moves alone, the outer view never.
    pulls->offsets.clear();
    driver.drag({160, 400}, {160, 100});
    EXPECT_EQ(offsetY(), 300);
    driver.drag({160, 100}, {160, 250});
    EXPECT_EQ(offsetY(), 150);
    EXPECT_TRUE(pulls->offsets.empty());
    EXPECT_EQ(outer->contentOffset().y, 0);
}

TEST_F(WebViewScrollTest, PagesWithNothingToLayOut)
{
    struct Case {
        const char* name;
        Rect frame;
        std::string html;
    };
    const Case cases[] = {
        {"an empty page", {0, 0, 320, 480}, ""},
        {"only markup", {0, 0, 320, 480}, "<html><head><title>t</title></head><body><script>x</script></body>"},
        {"a view narrower than its margins", {0, 0, 20, 480}, longPage()},
        {"a view of no size", {0, 0, 0, 0}, longPage()},
    };
    for (const Case& c : cases) {
        webView->setFrame(c.frame);
        show("/web/case.html", c.html);
        webView->layoutIfNeeded();
        EXPECT_EQ(webView->scrollView()->contentSize().height, 0) << c.name;
        EXPECT_EQ(offsetY(), 0) << c.name;
        // A view of no width has no point inside it to touch. At width 20 the drag runs along x =
        // 10.
        if (c.frame.width() > 0)
            touches->drag({c.frame.midX(), 400}, {c.frame.midX(), 100});
        EXPECT_EQ(offsetY(), 0) << c.name;
    }
}

}

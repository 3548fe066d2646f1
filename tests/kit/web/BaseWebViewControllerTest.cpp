/*
 * Drives a plain web screen and a presented web page through a real web view against a stub
 * server, and checks what the user would see: the page, the error view, the titles and the back
 * item. Two helpers open the screens, one by pushing on the fixture's navigation stack and one by
 * presenting over the home screen, and both return after the load has settled. The tests then
 * change the stub's replies, tap through the window and cover or close the screen. A forced reply
 * has to be in place before the screen opens and be cleared before the reload is tapped. Web work
 * ends asynchronously, so the tests wait on conditions instead of reading once.
 */
#include "kit/BaseWebViewController.h"
#include "kit/ServiseViewController.h"

#include "platform/foundation/Sandbox.h"
#include "tests/support/DesktopProcess.h"
#include "tests/kit/web/WebPageFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using vq::BaseWebViewController;
using vq::ServiseViewController;

namespace {

class BaseWebViewControllerTest : public vqtest::WebPageTest {
protected:
    // Pushes a screen for the address and hands it back once its load has ended, whether it
    // succeeded or failed, so a caller can check the error view at once.
    std::shared_ptr<BaseWebViewController> push(const std::string& address)
    {
        auto screen = BaseWebViewController::make();
        // A title unlike the page's own, so the test can tell whether the page's title replaced
        // it.
        screen->setTitle("文章");
        screen->setUrlString(address);
        navigation->pushViewController(screen, true);
        settle(*screen->webView());
        return screen;
    }

    // Presents the page the way its callers do: the root of its own navigation stack.
    std::shared_ptr<ServiseViewController> present(const std::string& title, const std::string& address)
    {
        // The page is wrapped in a new navigation stack, which lets a test push over it and see
        // the whole stack go when it closes.
        auto page = ServiseViewController::make(title, address);
        home->present(vq::MainNavigationViewController::make(page), true);
        settle(*page->webView());
        return page;
    }
};

TEST_F(BaseWebViewControllerTest, LoadsItsAddressUnchangedBelowTheBars)
{
    auto screen = push(page("discover.html?tab=2"));
    EXPECT_EQ(screen->webView()->url(), page("discover.html?tab=2"));
    EXPECT_EQ(lastQuery("/pages/discover.html"), "tab=2");
    // The bars end at 64, so the web view takes the 603 points left of the 667.
    EXPECT_EQ(screen->webView()->frame(), (platform::Rect{0, 64, 375, 667 - 64}));
    EXPECT_EQ(screen->title(), "文章") << "the page's title is not taken";
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_EQ(screen->progressView()->progress(), 1.0);
}

TEST_F(BaseWebViewControllerTest, AFailedLoadShowsTheErrorViewAndReloadTriesTheSameAddress)
{
    // Reachability changes the wording of the failure but does not cut off the stub: the reload
    // succeeds and is logged in both rounds.
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        setReachable(reachable);
        // The reply carries a page of its own with the 503, so the error view has to come from the
        // status and not from an empty body.
        stub().forceReply("/pages/discover.html", forced("<title>down</title>", 503, "text/html"));
        auto screen = push(page("discover.html"));
        EXPECT_FALSE(screen->errorView()->isHidden());
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_EQ(screen->errorView()->titleLabel()->text(), reachable ? "加载失败了!" : "网络不给力哦!");
        EXPECT_EQ(screen->errorView()->detalTitle()->text(), "请稍候再试!");

        stub().clearForcedReply("/pages/discover.html");
        ASSERT_TRUE(tester->tap("重新加载"));
        EXPECT_TRUE(screen->errorView()->isHidden());
        EXPECT_TRUE(screen->webView()->isHidden()) << "hidden until a load finishes";
        settle(*screen->webView());
        EXPECT_FALSE(screen->webView()->isHidden());
        // One request from the failed load and one from the reload; the log is cleared at the end
        // of the round so that the second round counts from zero.
        EXPECT_EQ(stub().requestLog().entriesFor("/pages/discover.html").size(), 2u);
        navigation->popViewController(false);
        tester->pumpUntilIdle();
        stub().requestLog().clear();
    }
}

TEST_F(BaseWebViewControllerTest, ACoveredPageKeepsItsPageAndAPoppedOneIsEmptied)
{
    auto screen = push(page("discover.html"));
    // Following a link gives the page two history entries, so keeping the page and keeping its
    // history can be told apart.
    ASSERT_TRUE(follow(*screen->webView(), "#link-2024", page("2024.jhtml")));

    navigation->pushViewController(platform::ui::ViewController::make(), true);
    tester->pumpUntilIdle();
    EXPECT_FALSE(screen->webView()->isLoading());
    navigation->popViewController(true);
    tester->pumpUntilIdle();
    // What the device page reads on appearing: the page's own history, not an emptied page.
    EXPECT_EQ(screen->webView()->url(), page("2024.jhtml"));
    EXPECT_TRUE(screen->webView()->canGoBack());
    screen->webView()->goBack();
    // The address and the loading state are checked together, since the address alone may change
    // before the load has ended.
    ASSERT_TRUE(waitFor([&] { return screen->webView()->url() == page("discover.html") && !screen->webView()->isLoading(); }));
    // Back at the first entry nothing may lie behind it; a blank page loaded while the screen was
    // covered would have left an extra entry.
    EXPECT_FALSE(screen->webView()->canGoBack());

    // Nor does a screen presented over it empty it.
    screen->present(platform::ui::ViewController::make(), true);
    tester->pumpUntilIdle();
    screen->dismiss(true);
    tester->pumpUntilIdle();
    EXPECT_EQ(screen->webView()->url(), page("discover.html"));

    // A page that reloads on appearing (the device brand page) still does so.
    navigation->pushViewController(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    // Counted before the screen comes back, so the later total of one more covers both the return,
    // which must load nothing, and the explicit load below.
    const auto requests = stub().requestLog().entriesFor("/pages/discover.html").size();
    navigation->popViewController(false);
    screen->webView()->loadRequest([&] {
        platform::HttpRequest again;
        again.url = screen->urlString();
        return again;
    }());
    settle(*screen->webView());
    EXPECT_EQ(stub().requestLog().entriesFor("/pages/discover.html").size(), requests + 1);

    navigation->popViewController(true);
    tester->pumpUntilIdle();
    // Popped for good, the screen gives up its page, unlike the covered cases above.
    EXPECT_TRUE(waitFor([&] { return screen->webView()->url() == "about:blank" && !screen->webView()->isLoading(); }));
}

TEST_F(BaseWebViewControllerTest, ThePresentedPagesBackItemClosesItsWholeStack)
{
    // The local variable hides the fixture's function of the same name, hence the explicit this.
    auto page = present("演示", this->page("demo.html"));
    auto stack = page->navigationController();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->className(), "MainNavigationViewController");
    EXPECT_EQ(tester->navigationTitle(), "演示");
    // Covering and uncovering the page makes it appear a second time before its bar items are
    // read, so the count of one also shows that no second back item was added.
    stack->pushViewController(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    stack->popViewController(false);
    tester->pumpUntilIdle();

    const auto& items = page->navigationItem().leftBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(tester->tap(items.front()->customView()));
    tester->pumpUntilIdle();
    EXPECT_EQ(home->presentedViewController(), nullptr);
    EXPECT_EQ(tester->topController(), home);
    // The test still holds the page after its stack has closed, so it can watch the web view being
    // emptied.
    EXPECT_TRUE(waitFor([&] { return page->webView()->url() == "about:blank" && !page->webView()->isLoading(); }));
}

TEST_F(BaseWebViewControllerTest, ThePresentedPageOpensOnlyWebAddressesAndTheBundledTerms)
{
    const std::string terms = ServiseViewController::serviceTermsAddress();
    ASSERT_FALSE(terms.empty());
    auto termsPage = present("服务条款", terms);
    EXPECT_TRUE(termsPage->errorView()->isHidden());
    EXPECT_EQ(termsPage->webView()->url(), terms);
    EXPECT_EQ(termsPage->webView()->pageTitle(), "服务条款");
    // Closes the presented stack, so that home is free to present the next page.
    termsPage->popViewClick();
    tester->pumpUntilIdle();

    const auto bundle = platform::Sandbox::bundle();
    // Other schemes, files outside and inside the bundle, a bundled path spelled with a step up
    // and down again, and no address at all. Being in the bundle is not enough to be opened.
    const std::vector<std::string> refused{
        "javascript:alert(document.cookie)",
        "file:///etc/passwd",
        "file://" + (bundle / "EnvironmentConfig.plist").string(),
        "file://" + (bundle / "pages" / ".." / "pages" / "service-provision.html").string(),
        "ftp://127.0.0.1/pages/demo.html",
        "",
    };
    for (const auto& address : refused) {
        SCOPED_TRACE(address);
        auto page = present("演示", address);
        EXPECT_FALSE(page->webView()->isLoading());
        // An empty address means that nothing was ever loaded, which differs from a page emptied
        // to about:blank.
        EXPECT_EQ(page->webView()->url(), "");
        EXPECT_FALSE(page->errorView()->isHidden());
        page->popViewClick();
        tester->pumpUntilIdle();
    }

    // Inside a page, too, only web addresses open: a tapped file link leaves the page where it
    // is, so the next link's page is one step from it.
    stub().forceReply("/pages/away.html", forced("<title>离开</title><style>a{display:block;height:60px}</style>"
        "<a id=\"away\" href=\"file:///etc/passwd\">文件</a><a id=\"onward\" href=\"demo.html\">演示</a>", 200, "text/html"));
    auto page = present("演示", this->page("away.html"));
    ASSERT_TRUE(vqtest::tapOnPage(*tester, *page->webView(), "#away"));
    ASSERT_TRUE(follow(*page->webView(), "#onward", this->page("demo.html")));
    // One step back must land on the first page. Had the file link made a history entry, that
    // entry would come up instead.
    page->webView()->goBack();
    EXPECT_TRUE(waitFor([&] { return page->webView()->url() == this->page("away.html") && !page->webView()->isLoading(); }));
    EXPECT_EQ(page->webView()->pageTitle(), "离开");
}

// A page whose server sends it to a file of the machine is refused: the screen shows its error
// view (not an empty page), the file never shows, and 重新加载 loads the page in the same web
// process.
TEST_F(BaseWebViewControllerTest, APageRedirectedToAFileShowsTheErrorView)
{
    // The first request goes to an ordinary web address; only the redirect's target is a file, so
    // checking the address before loading would not catch it.
    vq::server::ForcedReply toFile = forced("", 302, "text/html");
    toFile.location = "file:///etc/passwd";
    stub().forceReply("/pages/discover.html", toFile);
    auto screen = push(page("discover.html"));
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->webView()->isHidden());
    EXPECT_EQ(screen->errorView()->titleLabel()->text(), "加载失败了!");
    // A result of 0 would mean that the address starts with the file scheme.
    EXPECT_NE(screen->webView()->url().rfind("file:", 0), 0u) << screen->webView()->url();
    // The condition is never true, so this runs the loop for the full half second and gives a late
    // crash or a second process time to show.
    loop().runUntil([] { return false; }, 0.5);
    // The name stops at 15 characters, the length Linux keeps for a process name.
    const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");
    ASSERT_EQ(processes.size(), 1u);

    stub().clearForcedReply("/pages/discover.html");
    ASSERT_TRUE(tester->tap("重新加载"));
    settle(*screen->webView());
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_EQ(screen->webView()->url(), page("discover.html"));
    // The lists hold process ids, so equality means that the same process served the reload and
    // none was started in its place.
    EXPECT_EQ(vqtest::descendantsNamed(getpid(), "WebKitWebProces"), processes);
}

}

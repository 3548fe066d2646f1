/*
 * Drives the two web article pages, the one opened from discover and the one opened from the
 * collections list, through loading, collecting, link taps, failures and going back. A test opens
 * a page with open, which waits until the web view has settled, then taps as a user would and
 * looks at the bar button, the overlay text, the stub's request log and the collection table.
 * Collecting touches all of these: a tap sends the page to the server, and the reply selects the
 * button and writes a row. The order of steps matters when a test goes offline, because the page
 * has to be loaded first.
 */
#include "contacts/discover/ConllectionDetailViewController.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverScreens.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/ArticlePage.h"
#include "shell/ScreenKeys.h"
#include "tests/contacts/discover/DiscoverFixture.h"

#include <gtest/gtest.h>

using vq::CollectablePageController;
using vq::CollectionTable;
using vq::ConllectionDetailViewController;
using vq::DiscoverDetailViewController;

namespace {

class ArticlePageTest : public vqtest::DiscoverTest {
protected:
    // Address and title are set before the push, because the page starts loading as the screen
    // comes up. The given title stands until the loaded page supplies its own.
    template <class Page>
    std::shared_ptr<Page> open(const std::string& address, const std::string& title = "发现")
    {
        auto screen = Page::make();
        screen->setUrlString(address);
        screen->setTitle(title);
        navigation->pushViewController(screen, true);
        settle(*screen->webView());
        return screen;
    }

    // Taps the bar and waits until the progress text has gone. When the tap sends nothing that
    // text is not showing, so the wait has nothing to hold it. A failed ASSERT leaves this helper
    // but not the calling test.
    void collect(CollectablePageController& screen)
    {
        ASSERT_TRUE(tester->tap(screen.disCoverBtn()));
        loop().runUntil([&] { return overlayText() != "正在收藏中..."; });
        tester->pumpUntilIdle();
    }

    // Returns from inside the loop, so it gives the text of the first overlay found, or an empty
    // string when none is showing.
    std::string overlayText() const
    {
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            return hud->labelText();
        return {};
    }

    // The tests hand this error straight to the page's failure callback, so no load has to go
    // wrong for real.
    static platform::ui::WebError failure(int code)
    {
        platform::ui::WebError error;
        error.code = code;
        return error;
    }

    std::string article(const std::string& id) const { return page("articles/" + id + ".jhtml"); }
};

// The device brand page opens the article page by name and hands its address over this way.
TEST_F(ArticlePageTest, TheRegisteredArticlePageTakesItsAddressFromOtherFeatures)
{
    vq::registerDiscoverScreens();
    auto screen = platform::ui::ScreenRegistry::shared().instantiateInitialViewController(vq::kScreenDiscoverDetail);
    // The caller knows the page by this interface alone, so the registered screen must implement
    // it for the address to be handed over.
    auto page = std::dynamic_pointer_cast<vq::ArticlePage>(screen);
    ASSERT_TRUE(page);
    page->setUrlString(article("7"));
    EXPECT_EQ(std::dynamic_pointer_cast<DiscoverDetailViewController>(screen)->urlString(), article("7"));
}

TEST_F(ArticlePageTest, AnArticleShowsTheUnselectedBarAndOtherPagesHideIt)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    EXPECT_EQ(screen->title(), "春季幼儿护理小贴士");
    EXPECT_FALSE(screen->disCoverBtn()->isHidden());
    EXPECT_FALSE(screen->disCoverBtn()->isSelected());
    EXPECT_EQ(screen->urlString(), article("3101"));
    EXPECT_TRUE(tester->shows("收藏"));

    // A query after the article's address makes it an ordinary page: the bar is hidden.
    auto other = open<DiscoverDetailViewController>(article("3101") + "?from=list");
    EXPECT_TRUE(other->disCoverBtn()->isHidden());
    // With the bar gone the web view must reach the bottom of the screen, so its height is the
    // view's height less its own top offset.
    EXPECT_EQ(other->webView()->frame().height(), other->view()->bounds().height() - other->webView()->frame().y());
}

TEST_F(ArticlePageTest, CollectingSendsThePageAndWritesItsRowInMilliseconds)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    collect(*screen);
    EXPECT_TRUE(screen->disCoverBtn()->isSelected());
    EXPECT_EQ(overlayText(), "已收藏");
    const auto sent = stub().requestLog().last("/vq/collections");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->method, "PUT");
    const auto body = platform::ParsedJson::parse(sent->body);
    EXPECT_EQ(body.value("type", ""), "4");
    EXPECT_EQ(body.value("title", ""), "春季幼儿护理小贴士");
    EXPECT_EQ(body.value("address", ""), article("3101"));

    // 5101 is the id the stub gives to a newly collected page, and the row is stored under it.
    const auto stored = row("5101");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->text1, article("3101"));
    // Milliseconds since 1970 have 13 digits for present-day times, while seconds would have 10.
    EXPECT_EQ(createdTimeText("5101").size(), 13u);
    // The row also keeps the whole model as JSON. The collecting parent's id and name must be in
    // it, and its time must equal the row's own.
    const auto model = platform::json::mapObject<vq::CollectionModel>(*stored->itemResult);
    EXPECT_EQ(model.from_user_id, "20001");
    EXPECT_EQ(model.from_user_name, "李小明");
    EXPECT_EQ(model.created_at, createdTimeText("5101"));
}

TEST_F(ArticlePageTest, AReplyAfterTheParentLeftStillWritesTheRow)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    ASSERT_TRUE(tester->tap(screen->disCoverBtn()));
    navigation->popViewController(false);
    // The weak pointer shows when the page is really gone. The test's own reference has to be
    // dropped as well, or the page would stay alive whatever the navigation does.
    std::weak_ptr<DiscoverDetailViewController> gone = screen;
    screen.reset();
    tester->pumpUntilIdle();
    // The page must be destroyed before the row is waited for. The row can then come only from
    // values the reply's callback keeps itself, not from the screen.
    ASSERT_TRUE(gone.expired());
    ASSERT_TRUE(loop().runUntil([&] { return row("5101").has_value(); }));
    const auto model = platform::json::mapObject<vq::CollectionModel>(*row("5101")->itemResult);
    EXPECT_EQ(model.address, article("3101"));
    EXPECT_EQ(model.title, "春季幼儿护理小贴士");
    EXPECT_EQ(model.type, "4");
}

TEST_F(ArticlePageTest, TheErrorViewSaysOfflineAndReloadBringsThePageBack)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    // Going offline after the load makes the same timeout show the no-network text; with a network
    // it shows the general failure text.
    setReachable(false);
    screen->webViewDidFailLoad(*screen->webView(), failure(platform::ui::WebError::kTimedOut));
    tester->pumpUntilIdle();
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_EQ(screen->errorView()->titleLabel()->text(), "网络不给力哦!");
    EXPECT_TRUE(tester->shows("网络不给力哦!"));
    setReachable(true);
    // Counted before the tap, because opening the page has already made a request. The reload must
    // add exactly one.
    const auto loadsBefore = stub().requestLog().entriesFor("/pages/articles/3101.jhtml").size();
    ASSERT_TRUE(tester->tap("重新加载"));
    settle(*screen->webView());
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_EQ(screen->title(), "春季幼儿护理小贴士");
    EXPECT_EQ(stub().requestLog().entriesFor("/pages/articles/3101.jhtml").size(), loadsBefore + 1);
}

TEST_F(ArticlePageTest, AnAlreadyCollectedPageShowsSelectedAndATapSendsNothing)
{
    // The row has to be in the table before the page opens, as the bar takes its state from there.
    CollectionTable::writeCollected(collection("77", "1765000000000", article("3102")));
    auto screen = open<DiscoverDetailViewController>(article("3102"));
    EXPECT_TRUE(screen->disCoverBtn()->isSelected());
    collect(*screen);
    // The answer comes from the device: the overlay says the page is collected although no request
    // was sent.
    EXPECT_EQ(overlayText(), "已收藏");
    EXPECT_EQ(requestsFor("/vq/collections"), 0u);
}

TEST_F(ArticlePageTest, CollectingOfflineShowsTheNoNetworkAlertAndSendsNothing)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    setReachable(false);
    collect(*screen);
    // Being offline is told by an alert, not by the overlay that the other outcomes use.
    const auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "没有互联网连接");
    EXPECT_FALSE(screen->disCoverBtn()->isSelected());
    EXPECT_EQ(requestsFor("/vq/collections"), 0u);
}

TEST_F(ArticlePageTest, AFailedCollectShowsItsOwnTextAndWritesNothing)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    // The server's own message is 服务繁忙, but the overlay must show the page's text instead.
    stub().forceReply("/vq/collections", forced(R"({"return_code":"1","error_code":"30600009","error_msg":"服务繁忙"})"));
    collect(*screen);
    EXPECT_EQ(overlayText(), "收藏失败，请重试！");
    EXPECT_FALSE(screen->disCoverBtn()->isSelected());
    EXPECT_TRUE(rows().empty());
}

TEST_F(ArticlePageTest, AReplyWithoutAnIdSelectsTheBarButWritesNoRow)
{
    auto screen = open<DiscoverDetailViewController>(article("3101"));
    // The reply counts as a success, so the bar is selected, but a row needs an id and there is
    // none to store it under.
    stub().forceReply("/vq/collections", forced(R"({"return_code":"0","data":{}})"));
    collect(*screen);
    EXPECT_TRUE(screen->disCoverBtn()->isSelected());
    EXPECT_EQ(overlayText(), "已收藏");
    EXPECT_TRUE(rows().empty());
}

TEST_F(ArticlePageTest, OfflineLinkTapsAreRefusedOnlyOnTheDiscoverArticlePage)
{
    auto discover = open<DiscoverDetailViewController>(page("discover"));
    setReachable(false);
    ASSERT_TRUE(tapOnPage(*discover->webView(), "#article-3101"));
    ASSERT_TRUE(waitFor([&] { return overlayText() == "网络连接异常,请稍候再试!"; }));
    // Searching backwards from position 0 tests for a prefix: the web view is still on the first
    // page, whatever follows that address.
    EXPECT_EQ(discover->webView()->url().rfind(page("discover"), 0), 0u);
    EXPECT_FALSE(discover->webView()->isLoading());
    EXPECT_EQ(requestsFor("/pages/articles/3101.jhtml"), 0u);
    // The notice covers the window until it goes.
    tester->advance(2);
    tester->pumpUntilIdle();
    ASSERT_EQ(overlayText(), "");

    // The network is still off here. This page follows the link all the same, and the request
    // count goes from 0 to 1.
    auto collections = open<ConllectionDetailViewController>(page("discover"));
    ASSERT_TRUE(tapOnPage(*collections->webView(), "#article-3101"));
    EXPECT_TRUE(waitFor([&] { return collections->webView()->url() == article("3101") && !collections->webView()->isLoading(); }));
    EXPECT_EQ(requestsFor("/pages/articles/3101.jhtml"), 1u);
    EXPECT_EQ(collections->title(), "春季幼儿护理小贴士");
}

TEST_F(ArticlePageTest, TheCollectionsPageLooksUpAndKeepsTheAddressWithoutTheMarker)
{
    // Collected on the discover article page, reopened from the list.
    auto discover = open<DiscoverDetailViewController>(article("3101"));
    collect(*discover);
    navigation->popViewController(false);
    tester->pumpUntilIdle();

    // The marker is added as a query for the web view alone. The row was stored under the plain
    // address, so the page must strip the marker before looking it up; otherwise the bar would be
    // hidden or unselected.
    auto screen = open<ConllectionDetailViewController>(ConllectionDetailViewController::markedAddress(article("3101")), "收藏 1");
    EXPECT_EQ(screen->webView()->url(), article("3101") + "?source_flag=mobile_fav");
    EXPECT_EQ(screen->urlString(), article("3101"));
    EXPECT_FALSE(screen->disCoverBtn()->isHidden());
    EXPECT_TRUE(screen->disCoverBtn()->isSelected());

    // An address with its own query keeps it, and is then no article.
    auto listed = open<ConllectionDetailViewController>(ConllectionDetailViewController::markedAddress(article("3102") + "?from=list"));
    // Only the marker is removed and the address's own query stays. What remains still has a
    // query, so it does not count as an article.
    EXPECT_EQ(listed->urlString(), article("3102") + "?from=list");
    EXPECT_TRUE(listed->disCoverBtn()->isHidden());
}

TEST_F(ArticlePageTest, CollectingOnTheCollectionsPageStoresMillisecondsToo)
{
    auto screen = open<ConllectionDetailViewController>(ConllectionDetailViewController::markedAddress(article("3101")));
    collect(*screen);
    EXPECT_TRUE(screen->disCoverBtn()->isSelected());
    ASSERT_TRUE(row("5101"));
    // Neither the row nor the body sent may hold the marker, or the discover page would not find
    // this article as collected.
    EXPECT_EQ(row("5101")->text1, article("3101"));
    EXPECT_EQ(createdTimeText("5101").size(), 13u);
    EXPECT_EQ(platform::ParsedJson::parse(stub().requestLog().last("/vq/collections")->body).value("address", ""), article("3101"));
}

TEST_F(ArticlePageTest, BothPagesIgnoreCancelledLoadsAndShowOtherFailures)
{
    auto discover = open<DiscoverDetailViewController>(article("3101"));
    auto collections = open<ConllectionDetailViewController>(article("3102"));
    // The two pages have different types, so they are cast to their common base to go through one
    // loop.
    for (CollectablePageController* screen : {static_cast<CollectablePageController*>(discover.get()),
                                              static_cast<CollectablePageController*>(collections.get())}) {
        SCOPED_TRACE(screen->className());
        // The cancelled load comes first, while the page is still showing; after the timeout the
        // error view would already be up.
        screen->webViewDidFailLoad(*screen->webView(), failure(platform::ui::WebError::kCancelled));
        EXPECT_TRUE(screen->errorView()->isHidden());
        EXPECT_FALSE(screen->webView()->isHidden());
        screen->webViewDidFailLoad(*screen->webView(), failure(platform::ui::WebError::kTimedOut));
        EXPECT_FALSE(screen->errorView()->isHidden());
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_EQ(screen->errorView()->titleLabel()->text(), "加载失败了!");
    }
}

TEST_F(ArticlePageTest, BackStepsThroughThePageHistoryAndCloseLeaves)
{
    auto screen = open<DiscoverDetailViewController>(page("discover"));
    ASSERT_TRUE(tapOnPage(*screen->webView(), "#article-3101"));
    // The address can change before the page has finished, and the title comes from the loaded
    // page, so the wait asks for both.
    ASSERT_TRUE(waitFor([&] { return screen->webView()->url() == article("3101") && !screen->webView()->isLoading(); }));
    EXPECT_EQ(tester->topScreenName(), "DiscoverDetailViewController");
    EXPECT_EQ(screen->title(), "春季幼儿护理小贴士");
    // Back steps through the web view's history first: the title changes back while the same
    // screen stays on top.
    ASSERT_TRUE(tester->tap("返回"));
    ASSERT_TRUE(waitFor([&] { return screen->title() == "发现" && !screen->webView()->isLoading(); }));
    EXPECT_EQ(tester->topScreenName(), "DiscoverDetailViewController");
    // Close leaves the screen with one tap, whatever the web view's history holds.
    ASSERT_TRUE(tester->tap("关闭"));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topScreenName(), "ViewController");
}

}

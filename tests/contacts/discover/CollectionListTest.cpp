/*
 * Drives the collection list screen through its real gestures and refresh calls. Rows are written
 * straight into CollectionTable, open() pushes the screen onto the fixture's navigation stack, and
 * the checks compare its sourceArray, its table, the texts on display, the stored rows and the
 * server's request log. Rows expected on first display have to be written before open(); a row
 * written later is brought in by calling the header refresh. Deleting goes through a swipe and a
 * tap, so those tests cover the request, the overlay and the stored row together.
 */
#include "contacts/discover/CollectionViewController.h"
#include "contacts/discover/ConllectionDetailViewController.h"
#include "core/Keys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "shell/TabJumpNotice.h"
#include "tests/contacts/discover/DiscoverFixture.h"

#include <gtest/gtest.h>

using vq::CollectionTable;
using vq::CollectionViewController;

namespace {

class CollectionListTest : public vqtest::DiscoverTest {
protected:
    std::shared_ptr<CollectionViewController> open()
    {
        // The pump lets the push finish before the caller looks at the screen, so the returned
        // controller can be checked at once.
        auto screen = CollectionViewController::make();
        navigation->pushViewController(screen, true);
        tester->pumpUntilIdle();
        return screen;
    }

    // Rows "101".."1nn": the higher the id, the newer.
    static void seed(int count)
    {
        // Written oldest first, so a newest-first list cannot come from insertion order: seed(25)
        // ends with id "125" and time 1765000025000.
        for (int i = 1; i <= count; ++i)
            CollectionTable::writeCollected(collection(std::to_string(100 + i), std::to_string(1765000000000LL + i * 1000)));
    }

    // Counts down with both ends included: range(125, 116) gives ten ids, and a `from` below `to`
    // gives an empty list.
    static std::vector<std::string> range(int from, int to)
    {
        std::vector<std::string> ids;
        for (int i = from; i >= to; --i)
            ids.push_back(std::to_string(i));
        return ids;
    }

    // True means only that the gesture was made and the loop has settled, not that the server
    // agreed; callers read overlayText() and the rows for the outcome.
    bool swipeToDelete(CollectionViewController& screen, int section)
    {
        // The overlay of an earlier step goes first.
        tester->advance(2);
        // Each collection is a section of its own with a single row, so the section picks the
        // collection and the row stays 0.
        auto cell = screen.CollectionTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, section));
        if (!cell)
            return false;
        if (!tester->swipe(cell, platform::testing::ScreenTester::Direction::Left) || !tester->tap("删除"))
            return false;
        // The overlay comes up while the loop runs, so it is waited for before settling. The
        // result of this wait is not passed on: without an overlay, overlayText() comes back empty
        // and the caller's comparison fails.
        loop().runUntil([&] { return !tester->findAllOfType<platform::ui::ProgressHUD>().empty(); });
        tester->pumpUntilIdle();
        return true;
    }

    std::string overlayText() const
    {
        // Returns on the first pass, so the text is that of the first overlay found, or empty when
        // none is up.
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            return hud->labelText();
        return {};
    }
};

TEST_F(CollectionListTest, AnEmptyTableShowsTheWayToTheDiscoverTab)
{
    std::vector<long long> jumps;
    // Registered before the tap so that the notice is caught. A notice without an index is
    // recorded as -1, which makes it fail the comparison below instead of going unseen.
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationJumpToOtherVC,
        [&](const platform::Notification& note) { jumps.push_back(vq::tabJumpIndexOf(note).value_or(-1)); }, this);
    auto screen = open();
    EXPECT_EQ(tester->navigationTitle(), "我的收藏");
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->CollectionTableView()->isHidden());
    EXPECT_TRUE(tester->shows("您还未收藏所需内容!"));
    ASSERT_TRUE(tester->tap("去发现看看"));
    tester->pumpUntilIdle();
    // Comparing the whole list checks the index and also that exactly one notice was posted.
    EXPECT_EQ(jumps, (std::vector<long long>{2}));
    // The fixture's root is a plain ViewController, so this name on top means the list has been
    // left.
    EXPECT_EQ(tester->topScreenName(), "ViewController");
}

TEST_F(CollectionListTest, CachedRowsShowTenAtATimeNewestFirstUntilNoMoreData)
{
    seed(25);
    auto screen = open();
    EXPECT_TRUE(screen->errorView()->isHidden());
    // 25 rows in pages of ten: 125 to 116 first, then down to 106, then the five that remain, down
    // to 101.
    EXPECT_EQ(idsOf(screen->sourceArray()), range(125, 116));
    EXPECT_EQ(screen->CollectionTableView()->numberOfSections(), 10);
    EXPECT_TRUE(tester->shows("收藏 125"));
    // The rows came from the local table: opening the list asked the server for no collections.
    EXPECT_EQ(requestsFor("/vq/collections"), 0u);

    screen->footerWithRefreshingInterface();
    EXPECT_EQ(idsOf(screen->sourceArray()), range(125, 106));
    screen->footerWithRefreshingInterface();
    EXPECT_EQ(idsOf(screen->sourceArray()), range(125, 101));
    // Nothing is left to read, so the count stays at 25 and the footer says so.
    screen->footerWithRefreshingInterface();
    EXPECT_EQ(screen->sourceArray().size(), 25u);
    EXPECT_EQ(screen->refreshFooter()->state(), platform::ui::RefreshComponent::State::NoMoreData);
}

TEST_F(CollectionListTest, NewerRowsAreAppendedOnceAfterThoseShown)
{
    // Read by `_id`, but "8" and "7" were collected after "9".
    CollectionTable::writeCollected(collection("9", "1765000001000"));
    CollectionTable::writeCollected(collection("8", "1765000003000"));
    CollectionTable::writeCollected(collection("7", "1765000002000"));
    auto screen = open();
    // By time, newest first, this would read 8, 7, 9; the order shown follows `_id` downwards.
    EXPECT_EQ(idsOf(screen->sourceArray()), (std::vector<std::string>{"9", "8", "7"}));

    // "6" has the latest time of the four yet lands at the end: a header refresh adds to the rows
    // shown without sorting them again.
    CollectionTable::writeCollected(collection("6", "1765000004000"));
    screen->headerWithRefreshingInterface();
    EXPECT_EQ(idsOf(screen->sourceArray()), (std::vector<std::string>{"9", "8", "7", "6"}));
    // With no new row stored, neither direction may add a row a second time.
    screen->headerWithRefreshingInterface();
    screen->footerWithRefreshingInterface();
    EXPECT_EQ(idsOf(screen->sourceArray()), (std::vector<std::string>{"9", "8", "7", "6"}));
    EXPECT_EQ(screen->CollectionTableView()->numberOfSections(), 4);
}

TEST_F(CollectionListTest, ARowOpensItsPageWithTheMarker)
{
    // One address without a query and one with, so the marker has to be joined by "?" in the first
    // and by "&" in the second. "5" is the higher id and takes section 0.
    CollectionTable::writeCollected(collection("5", "1765000000000", page("articles/3101.jhtml")));
    CollectionTable::writeCollected(collection("4", "1765000000000", page("articles/3102.jhtml?from=list")));
    auto screen = open();
    ASSERT_TRUE(tester->tapRow(screen->CollectionTableView(), platform::ui::IndexPath::forRow(0, 0)));
    tester->pumpUntilIdle();
    auto article = std::dynamic_pointer_cast<vq::ConllectionDetailViewController>(tester->topController());
    ASSERT_TRUE(article);
    settle(*article->webView());
    // Read from the server's log, so the marker is checked on the request that was really sent.
    EXPECT_EQ(stub().requestLog().last("/pages/articles/3101.jhtml")->queryValue("source_flag"), "mobile_fav");
    // Once loaded, the page's own title is shown; the second half of the test looks before loading
    // ends and still finds the collection's title.
    EXPECT_EQ(article->title(), "春季幼儿护理小贴士");
    EXPECT_TRUE(article->disCoverBtn()->isSelected());
    navigation->popViewController(false);
    tester->pumpUntilIdle();

    ASSERT_TRUE(tester->tapRow(screen->CollectionTableView(), platform::ui::IndexPath::forRow(0, 1)));
    article = std::dynamic_pointer_cast<vq::ConllectionDetailViewController>(tester->topController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->title(), "收藏 4");
    settle(*article->webView());
    EXPECT_EQ(stub().requestLog().last("/pages/articles/3102.jhtml")->queryValue("source_flag"), "mobile_fav");
    // The marker belongs to the request only: the screen keeps the address as it was stored.
    EXPECT_EQ(article->urlString(), page("articles/3102.jhtml?from=list"));
}

TEST_F(CollectionListTest, SwipeToDeleteRemovesTheCollectionOnTheServerThenItsRow)
{
    CollectionTable::writeCollected(collection("5003", "1765600000000", page("articles/3103.jhtml")));
    CollectionTable::writeCollected(collection("5002", "1765500000000", page("articles/3102.jhtml")));
    auto screen = open();
    ASSERT_TRUE(swipeToDelete(*screen, 0));
    EXPECT_EQ(overlayText(), "删除成功");
    // The request names the collection by its `_id`, and the row leaves both the screen and the
    // store.
    EXPECT_EQ(stub().requestLog().last("/vq/collections")->queryValue("collection_id"), "5003");
    EXPECT_EQ(idsOf(screen->sourceArray()), (std::vector<std::string>{"5002"}));
    EXPECT_FALSE(row("5003"));
    EXPECT_TRUE(screen->errorView()->isHidden());

    // "5002" has moved up into section 0. Removing the last row swaps the table for the empty
    // view.
    ASSERT_TRUE(swipeToDelete(*screen, 0));
    EXPECT_TRUE(screen->sourceArray().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->CollectionTableView()->isHidden());
}

TEST_F(CollectionListTest, AFailedOrOfflineDeleteKeepsTheRow)
{
    CollectionTable::writeCollected(collection("5003", "1765600000000"));
    auto screen = open();
    // The server answers, but with a failing return_code, so the row must stay on the screen and
    // in the store.
    stub().forceReply("/vq/collections", forced(R"({"return_code":"1","error_code":"30600002","error_msg":"该收藏不存在"})"));
    ASSERT_TRUE(swipeToDelete(*screen, 0));
    EXPECT_EQ(overlayText(), "删除失败，请重试！");
    EXPECT_EQ(idsOf(screen->sourceArray()), (std::vector<std::string>{"5003"}));
    EXPECT_TRUE(row("5003"));

    tester->advance(2);
    setReachable(false);
    // Counted before the gesture, so an equal count afterwards proves that no request went out.
    // Offline, the answer is an alert and not the overlay swipeToDelete() waits for, so the steps
    // are made by hand here.
    const auto sent = requestsFor("/vq/collections");
    auto cell = screen->CollectionTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(tester->swipe(cell, platform::testing::ScreenTester::Direction::Left));
    ASSERT_TRUE(tester->tap("删除"));
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->alert());
    EXPECT_EQ(tester->alert()->title, "没有互联网连接");
    EXPECT_EQ(requestsFor("/vq/collections"), sent);
    EXPECT_TRUE(row("5003"));
}

}

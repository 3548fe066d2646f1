/*
 * Follows the feed's list against a stub server: painted from the cache, refreshed by a pull-down,
 * lengthened by loading more, topped with unsent posts, and replaced by a notice when there is
 * nothing to show. Opening the feed starts the first list request, so a test that needs a cache,
 * an outbox or a forced reply sets it up before open(). The checks then compare the entries on
 * screen with the cached ids and with the query of the last list request, which may differ: older
 * pages and unsent posts are shown but not cached.
 */
#include "classcircle/DynamicModel.h"
#include "classcircle/FeedNotices.h"
#include "classcircle/SendResultNotice.h"
#include "core/push/DBBusinessUtil.h"
#include "core/util/Helpers.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/render/ViewRenderer.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/TempDir.h"

#include <any>
#include <filesystem>
#include <iterator>

using vq::ClassNewsBusiness;

namespace {

class FeedListTest : public vqtest::FeedScreenTest {
protected:
    // The name ids[] repeats in the query, once per moment, so the pairs are walked and the values
    // kept in the order they were sent.
    std::vector<std::string> sentIds(const vq::server::LoggedRequest& request)
    {
        std::vector<std::string> out;
        for (const auto& [name, value] : request.query)
            if (name == "ids[]")
                out.push_back(value);
        return out;
    }

    // Waits for the footer to finish, so a test can check the list straight after the call.
    void loadMore()
    {
        feed->refreshFooter()->beginRefreshing();
        waitForFooter();
    }

    // Needs a list request already in the log, which open() provides.
    vq::server::LoggedRequest lastList() { return *stub().requestLog().last("/vq/moments"); }

    void addToBoard(int count)
    {
        for (int i = 0; i < count; ++i)
            stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", "新的 " + std::to_string(i)}});
    }
};

TEST_F(FeedListTest, CachedRowsArePaintedBeforeAnyReply)
{
    seedCache(20);
    vq::server::ForcedReply held;
    // With the reply held back for good, the twenty rows can only come from the cache, and the
    // header must still be refreshing.
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);
    open(false);
    EXPECT_EQ(feed->cellList().size(), 20u);
    EXPECT_TRUE(feed->refreshHeader()->isRefreshing());
    EXPECT_FALSE(feed->classNewsTableView()->visibleCells().empty());
    vqtest::TempDir folder;
    const auto png = (folder.path() / "cached.png").string();
    EXPECT_TRUE(tester->snapshot(png));
    // A rough sign that the snapshot holds a drawn picture and not a blank or cut-off file.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    stub().clearForcedReplies();
}

TEST_F(FeedListTest, TheFirstPullDownShowsTheNewestTwentyAndCachesThem)
{
    open();
    ASSERT_EQ(feed->cellList().size(), 20u);
    // The board starts with m-001 to m-060, so the first page runs from m-060 down to m-041.
    EXPECT_EQ(feed->cellList().front()->moment_id, "m-060");
    EXPECT_EQ(cachedIds().size(), 20u);
    EXPECT_EQ(feed->yuanshiArr().size(), 20u);
    EXPECT_EQ(feed->tabBarItem()->badgeValue(), "app_bage_hidden");
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultClassCircle)->asText(), "");
}

TEST_F(FeedListTest, PullDownSendsTheNewestPosAndTwentyIdsSkippingUnsentPosts)
{
    open();
    feed->setModel(unsent("1700000000000"));
    // Gives the create times 1700000000010 to 1700000000014, which with the post above makes six
    // unsent entries on top of the list.
    for (int i = 0; i < 5; ++i)
        feed->setModel(unsent("17000000000" + std::to_string(10 + i)));
    pullDown();
    const auto request = lastList();
    EXPECT_EQ(request.queryValue("max_pos"), stub().momentBoard().findOne("m-060", "")->at("pos"));
    const auto sent = sentIds(request);
    // The ids come from the first twenty entries, not from twenty server moments: 20 less the 6
    // unsent ones leaves 14, m-060 to m-047.
    EXPECT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent.front(), "m-060");
    EXPECT_EQ(request.queryValue("count"), "20");
}

TEST_F(FeedListTest, LoadMoreSendsTheOldestPosAndAppends)
{
    open();
    loadMore();
    EXPECT_EQ(lastList().queryValue("min_pos"), stub().momentBoard().findOne("m-041", "")->at("pos"));
    EXPECT_EQ(feed->cellList().size(), 40u);
    // The older page is shown but not cached; the cache keeps the first twenty.
    EXPECT_EQ(cachedIds().size(), 20u);
}

TEST_F(FeedListTest, ALoadMoreWithoutAdditionsEndsTheFooterUntilTheNextPullDown)
{
    open();
    for (int i = 0; i < 2; ++i) {
        loadMore();
    }
    // The first page and two loads of twenty have used up all 60 moments, so this third load adds
    // nothing and ends the footer.
    loadMore();
    EXPECT_EQ(feed->cellList().size(), 60u);
    EXPECT_EQ(feed->refreshFooter()->state(), platform::ui::RefreshComponent::State::NoMoreData);
    pullDown();
    EXPECT_EQ(feed->refreshFooter()->state(), platform::ui::RefreshComponent::State::Idle);
}

TEST_F(FeedListTest, NineAdditionsMergeTenRestartTheList)
{
    open();
    addToBoard(9);
    pullDown();
    EXPECT_EQ(feed->cellList().size(), 29u);
    EXPECT_EQ(cachedIds().size(), 20u + 9u);
    // Ten additions are the point where the list starts over: instead of growing from 29 to 39,
    // both the list and the cache shrink to the ten new moments.
    addToBoard(10);
    pullDown();
    EXPECT_EQ(feed->cellList().size(), 10u);
    EXPECT_EQ(cachedIds().size(), 10u);
}

TEST_F(FeedListTest, ChangesAndDeletionsBetweenPullDownsReachTheListAndTheCache)
{
    open();
    stub().momentBoard().update(platform::Json{{"moment_id", "m-059"}, {"content", "老师改过了"}});
    stub().momentBoard().removeMoment("m-058");
    pullDown();
    EXPECT_EQ(feed->cellList().size(), 19u);
    // The changed moment keeps its place, second behind m-060; only its content is replaced.
    EXPECT_EQ(feed->cellList()[1]->content, "老师改过了");
    const auto cached = cachedIds();
    EXPECT_EQ(std::count(cached.begin(), cached.end(), "m-058"), 0);
}

TEST_F(FeedListTest, TheOutboxStandsOnTopWithThePostBeingSentLeftInPlace)
{
    for (const char* time : {"1700000000001", "1700000000002"}) {
        vq::SendClassNewsInterface post;
        post.init();
        post.creat_at = time;
        post.label_type = "1";
        post.content = std::string("待发 ") + time;
        ClassNewsBusiness::saveUnsentPost(post);
    }
    open();
    // An unsent entry is written here as its create time in brackets. The posts were saved oldest
    // first, yet the newest stands on top.
    EXPECT_EQ(ids(feed->cellList())[0], "(1700000000002)");
    EXPECT_EQ(ids(feed->cellList())[1], "(1700000000001)");
    // Rebuilds the entry from its stored record, as a post on its way to the server. The outbox
    // still holds the same post, so the pull-down must match the two by create time and show it
    // once.
    auto sending = ClassNewsBusiness::interfaceConvertToModel(*vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000001")));
    feed->setModel(sending);
    pullDown();
    const auto shown = shownIds();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "(1700000000001)"), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "(1700000000002)"), 1);
    EXPECT_EQ(shown[0], "(1700000000002)");
    EXPECT_EQ(shown[1], "(1700000000001)");
    // The post being sent keeps its sending mark through the refresh, while the one merely waiting
    // in the outbox offers a retry.
    EXPECT_TRUE(feed->cellList()[1]->retrySending);
    EXPECT_TRUE(feed->cellList()[0]->retry);
    const auto cached = cachedIds();
    // An entry without a server id must not reach the cache; unsent posts are laid over the list
    // at display time.
    EXPECT_TRUE(std::none_of(cached.begin(), cached.end(), [](const std::string& id) { return id.empty(); }));
}

TEST_F(FeedListTest, OfflineTheCacheStaysAndTheErrorOverlaySaysWhy)
{
    seedCache(5);
    // The failure is a 500 reply from a server that can still be reached.
    stub().forceReply("/vq/moments", vq::server::ForcedReply{500, "down", "text/plain"});
    open();
    EXPECT_EQ(feed->cellList().size(), 5u);
    bool overlay = false;
    // The overlay is found by its type among the feed's subviews, and counts only if it carries a
    // text.
    for (const auto& view : feed->view()->subviews())
        if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view))
            overlay = overlay || !hud->labelText().empty();
    EXPECT_TRUE(overlay);
    // Five cached rows are still on show, so the failure must not bring up the empty view.
    EXPECT_TRUE(feed->empertyView()->isHidden());
}

TEST_F(FeedListTest, AFailureWithNothingToShowShowsTheNetworkStateAgainOnReturn)
{
    stub().forceReply("/vq/moments", vq::server::ForcedReply{500, "down", "text/plain"});
    open();
    EXPECT_FALSE(feed->empertyView()->isHidden());
    EXPECT_TRUE(tester->shows(vq::kTextNetworkWeak));
    EXPECT_TRUE(tester->shows(vq::kTextTryLater));
    EXPECT_TRUE(tester->shows(vq::kTextReload));
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultClassCircle)->asText(), vq::kEmptyStateNetworkFailed);
    // Leaving the screen hides the notice, and coming back must restore it without a new request
    // having failed.
    feed->viewWillDisappear(false);
    EXPECT_TRUE(feed->empertyView()->isHidden());
    feed->viewWillAppear(false);
    EXPECT_FALSE(feed->empertyView()->isHidden());
    // The forced failure has to go before the reload is tapped, or the retry would get the same
    // 500.
    stub().clearForcedReplies();
    tester->tap(vq::kTextReload);
    waitForPullDown();
    EXPECT_EQ(feed->cellList().size(), 20u);
    EXPECT_TRUE(feed->empertyView()->isHidden());
}

TEST_F(FeedListTest, AnEmptyClassSaysNobodyPosted)
{
    // Empties the whole board, so the request succeeds with no moments; that calls for another
    // notice than a failed request does.
    for (int i = 1; i <= 60; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "m-%03d", i);
        stub().momentBoard().removeMoment(id);
    }
    open();
    EXPECT_TRUE(tester->shows(vq::kTextNobodyPosted));
    EXPECT_EQ(vq::userDefaultForKey(vq::kUserDefaultClassCircle)->asText(), vq::kEmptyStateNobodyPosted);
}

TEST_F(FeedListTest, ASendOutcomeTurnsTheEntryIntoTheServersMomentOrMarksItForRetry)
{
    open();
    feed->setModel(unsent("1700000000100"));
    feed->setModel(unsent("1700000000200"));
    vq::postSendResult({{vq::kSendResultMomentId, "m-new"}, {vq::kSendResultCreateTime, "1700000000100"}});
    vq::postSendResult({{vq::kSendResultMomentId, ""}, {vq::kSendResultCreateTime, "1700000000200"}});
    // A later setModel goes on top, so the post of ...200 is entry 0 and the one of ...100 is
    // entry 1. Each outcome finds its entry by create time, not by position.
    EXPECT_EQ(feed->cellList()[1]->moment_id, "m-new");
    EXPECT_FALSE(feed->cellList()[1]->pos);
    EXPECT_FALSE(feed->cellList()[1]->retry);
    // An empty moment id in the outcome means that the send failed.
    EXPECT_TRUE(feed->cellList()[0]->retry);
    EXPECT_FALSE(feed->cellList()[0]->retrySending);
}

// A send outcome or a thumbs-up of another type than their notices promise changes no entry: a
// bare result map, a text, a number or nothing, as a stray poster might hand over.
TEST_F(FeedListTest, WrongPayloadsOfTheFeedsNoticesAreIgnored)
{
    open();
    feed->setModel(unsent("1700000000100"));
    // Both entries are held by pointer, so the loop can tell that the very same objects stay in
    // the list unchanged.
    const auto sentEntry = feed->cellList().front();
    const auto serverEntry = feed->cellList().back();
    ASSERT_TRUE(serverEntry->moment_id);
    // The content is valid and matches the unsent entry; posted properly at the end it does take
    // effect, so only the payload's type can be the reason it is ignored in the loop.
    const vq::SendResult bareResult{{vq::kSendResultMomentId, "m-new"}, {vq::kSendResultCreateTime, "1700000000100"}};
    const vq::DynamicModel praise{serverEntry->moment_id, std::string("10001"), std::string("李小明"), std::string("1")};
    const struct {
        const char* name;
        std::any payload;
    } rows[] = {
        {vq::kNotificationRefreshSendClassNews, std::any(bareResult)},
        {vq::kNotificationRefreshSendClassNews, std::any(std::string("m-new"))},
        {vq::kNotificationRefreshSendClassNews, std::any(1)},
        {vq::kNotificationRefreshSendClassNews, std::any()},
        {vq::kNotificationRefreshSendClassNews, std::any(praise)},
        {vq::kNotificationUpdateUI, std::any(std::make_shared<vq::DynamicModel>(praise))},
        {vq::kNotificationUpdateUI, std::any(*serverEntry->moment_id)},
        {vq::kNotificationUpdateUI, std::any()},
        {vq::kNotificationUpdateUI, std::any(bareResult)},
    };
    const auto thumbupsBefore = serverEntry->thumbups.size();
    const auto praisedBefore = serverEntry->already_thumbup;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        platform::NotificationCenter::defaultCenter().post(rows[i].name, rows[i].payload);
        EXPECT_EQ(feed->cellList().front(), sentEntry);
        EXPECT_FALSE(sentEntry->moment_id);
        EXPECT_FALSE(sentEntry->retry);
        EXPECT_EQ(serverEntry->thumbups.size(), thumbupsBefore);
        EXPECT_EQ(serverEntry->already_thumbup, praisedBefore);
    }
    // The typed post still reaches it.
    vq::postSendResult(bareResult);
    EXPECT_EQ(sentEntry->moment_id, "m-new");
}

TEST_F(FeedListTest, UpdateRow0SelectsTheFirstRowOnlyWithMoreThanOneEntry)
{
    // The failed request leaves the list empty, so the setModel calls below decide the count
    // exactly: one entry selects nothing, two select the first row.
    stub().forceReply("/vq/moments", vq::server::ForcedReply{500, "down", "text/plain"});
    open();
    feed->setModel(unsent("1700000000300"));
    vq::postUpdateRow0();
    EXPECT_FALSE(feed->classNewsTableView()->indexPathForSelectedRow());
    feed->setModel(unsent("1700000000400"));
    vq::postUpdateRow0();
    EXPECT_TRUE(feed->classNewsTableView()->indexPathForSelectedRow());
}

}

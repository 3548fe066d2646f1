/*
 * Checks which moments the feed shows and which stay cached after a category switch, a failed
 * load-more and an account change, and how cached positions are ordered. Several tests make the
 * stub hold back its reply to /vq/moments, so that whatever the screen shows can only come from
 * the cache or from clearing the list. They open with open(false) in that state, and they clear
 * the forced reply at the end.
 */
#include "classcircle/Keys.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

namespace {

// What the feed keeps of its list and its cache when the server answers in ways a parent meets:
// a category with many moments, positions of different lengths, a failed load-more, an account
// change.
class FeedCacheKeptTest : public vqtest::FeedScreenTest {
protected:
    std::vector<std::string> overlays() const
    {
        // Gathers the text of every overlay lying directly on the feed's view, so a test can look
        // for one message among several.
        std::vector<std::string> texts;
        for (const auto& view : feed->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view))
                texts.push_back(hud->labelText());
        return texts;
    }

    std::size_t listRequests() { return stub().requestLog().entriesFor("/vq/moments").size(); }
};

TEST_F(FeedCacheKeptTest, ACategoryWithTenOrMoreMomentsLeavesTheCachedFeedForOffline)
{
    open();
    const auto cached = cachedIds();
    ASSERT_EQ(cached.size(), 20u);
    // Twelve are added so that the category alone fills ten or more rows, which is checked below.
    // Such a long reply must still not replace the 20 cached moments of the whole feed.
    for (int i = 0; i < 12; ++i)
        stub().momentBoard().add(platform::Json{{"label_type", "2"}, {"content", "通知 " + std::to_string(i)}});
    ASSERT_TRUE(tester->tap(feed->classHeadButton()));
    ASSERT_TRUE(tester->tap(vq::kTitleNotices));
    ASSERT_TRUE(loop().runUntil([&] { return feed->last_label_type() == "2"; }));
    ASSERT_GE(feed->cellList().size(), 10u);
    EXPECT_EQ(cachedIds(), cached);

    // Opened again while the server does not answer, the feed shows that cache.
    vq::server::ForcedReply held;
    // The request is logged but gets no reply, so the ids shown after reopening cannot have come
    // from the server.
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);
    open(false);
    EXPECT_EQ(shownIds(), cached);
    stub().clearForcedReplies();
}

TEST_F(FeedCacheKeptTest, CachedPositionsCompareAsNumbersSoThePullDownAsksOnlyForNewerMoments)
{
    vq::GetClassNewsListModel reply;
    // The lengths differ on purpose. Sorted as text, newest first, the order would be 999, 2,
    // 1014; as numbers it is 1014, 999, 2.
    for (const auto& [id, pos] : std::vector<std::pair<std::string, std::string>>{{"old", "2"}, {"newer", "999"}, {"newest", "1014"}})
        reply.add.push_back(*moment(id, pos));
    vq::ClassNewsBusiness::updateClassNewsList({}, reply);
    EXPECT_EQ(cachedIds(), (std::vector<std::string>{"newest", "newer", "old"}));
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);
    open(false);
    EXPECT_EQ(shownIds(), (std::vector<std::string>{"newest", "newer", "old"}));
    ASSERT_TRUE(loop().runUntil([&] { return listRequests() > 0; }));
    // With text comparison the highest position would be 999, and the server would be asked again
    // for the moment at 1014 that is already cached.
    EXPECT_EQ(stub().requestLog().last("/vq/moments")->queryValue("max_pos"), "1014");
    stub().clearForcedReplies();
}

TEST_F(FeedCacheKeptTest, AFailedLoadMoreKeepsTheListAndSaysWhy)
{
    open();
    const auto before = shownIds();
    stub().forceReply("/vq/moments", forced(R"({"return_code":"1","error_code":"500","error_msg":"服务器忙","des_expired":"0"})"));
    feed->refreshFooter()->beginRefreshing();
    waitForFooter();
    EXPECT_EQ(shownIds(), before);
    const auto texts = overlays();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "服务器忙"), texts.end());
    // A footer left refreshing would block the second attempt below.
    EXPECT_FALSE(feed->refreshFooter()->isRefreshing());
    EXPECT_TRUE(feed->empertyView()->isHidden());
    // The footer still pages once the server is back.
    stub().clearForcedReplies();
    feed->refreshFooter()->beginRefreshing();
    waitForFooter();
    // Exactly one more page of 20: the failed attempt neither added rows nor used up a page.
    EXPECT_EQ(shownIds().size(), before.size() + 20);
}

TEST_F(FeedCacheKeptTest, AnAccountChangeEmptiesTheListAndAsksForAllCategoriesAgain)
{
    open();
    ASSERT_TRUE(tester->tap(feed->classHeadButton()));
    ASSERT_TRUE(tester->tap(vq::kTitleNotices));
    ASSERT_TRUE(loop().runUntil([&] { return feed->last_label_type() == "2"; }));
    // Counted before the change, so the wait below ends only on a request that the account change
    // caused.
    const auto asked = listRequests();
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply("/vq/moments", held);
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationUserChangeAccount);
    // Checked right after the notification, without running the loop: the old account's moments
    // must go at once and not when the new list arrives. The held reply keeps the list from
    // filling again.
    EXPECT_TRUE(feed->cellList().empty());
    EXPECT_EQ(feed->label_Type(), "0");
    EXPECT_EQ(feed->classHeadButton()->titleForState(platform::ui::Button::Normal).value_or(""), vq::kTitleClassCircle);
    ASSERT_TRUE(loop().runUntil([&] { return listRequests() > asked; }));
    EXPECT_EQ(stub().requestLog().last("/vq/moments")->queryValue("label_type"), "0");
    stub().clearForcedReplies();
}

}

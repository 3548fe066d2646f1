/*
 * Checks how stored push messages show up on the feed: as the tab's badge, the interaction banner,
 * the notice bar and names on rows. A test writes messages with `store`, makes the feed read them
 * through refreshClassNewsTableview or the foreground notification, and then looks at the screen
 * and again at the message table. Where cached positions matter, the /vq/moments reply is held
 * before the feed opens, so that the server's moments cannot replace the cached row.
 */
#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <algorithm>

namespace {

class FeedPushStateTest : public vqtest::FeedScreenTest {
protected:
    // The sender is the same for each message, which lets the row test count one person's names.
    // The service type is the "1" that the tests later query the table with.
    static void store(const std::string& operate, const std::string& itemId, const std::string& pos,
                      const std::string& operatedAt = "1765300000000")
    {
        vq::GeTuiResultModel message;
        message.service_type = "1";
        message.operate_type = operate;
        message.item_id = itemId;
        message.pos = pos;
        message.operated_at = operatedAt;
        message.operator_id = "p-20002";
        message.operator_name = "王妈妈";
        message.operator_avatar = "avatar-p-20002";
        vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
    }

    // The feed with only one cached row of that position, its pull-down held.
    void openWithNewestCached(const std::optional<std::string>& position)
    {
        // An unanswered request keeps the opening pull-down refreshing, so the cache stays as set
        // up here.
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        stub().forceReply("/vq/moments", held);
        // Emptied first, so that "m-x" is the only cached row, or no row is cached when no
        // position is given.
        vq::ClassNewsBusiness::cleanClassNewsFromDB();
        if (position)
            vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("m-x"), std::string("0"), *position,
                platform::Json{{"moment_id", "m-x"}}, std::string(vq::kTableClassNews));
        // Must not settle: waiting for the pull-down would fail, as its reply never comes.
        open(false);
    }

    // An expected "" is met only by a badge that is set and empty; a tab without a badge value
    // fails it.
    std::optional<std::string> badge() const { return feed->tabBarItem()->badgeValue(); }

    void TearDown() override
    {
        stub().clearForcedReplies();
        FeedScreenTest::TearDown();
    }
};

struct BadgeRow {
    // No value leaves the cache empty.
    std::optional<std::string> cachedPosition;
    std::string announcedPos;
    std::string badge;
};

class FeedBadgeTable : public FeedPushStateTest, public ::testing::WithParamInterface<BadgeRow> {};

// Text order decides, not the size of the number: "10" is announced against a cached "9", and
// since '1' sorts before '9' it counts as older and the badge is the hidden one. "1800" against
// "1700" is newer and gives the empty badge, as does any of these positions against an empty
// cache.
TEST_P(FeedBadgeTable, TheBadgeComparesPositionsAsText)
{
    openWithNewestCached(GetParam().cachedPosition);
    store("1", "m-new", GetParam().announcedPos);
    feed->refreshClassNewsTableview();
    EXPECT_EQ(badge(), GetParam().badge);
}

INSTANTIATE_TEST_SUITE_P(Positions, FeedBadgeTable, ::testing::Values(
    BadgeRow{std::string("1700"), "1800", ""},
    BadgeRow{std::string("1900"), "1800", "app_bage_hidden"},
    BadgeRow{std::string("9"), "10", "app_bage_hidden"},
    BadgeRow{std::nullopt, "10", ""}));

TEST_F(FeedPushStateTest, InteractionsOutweighNewMomentsUntilTheBubbleIsTapped)
{
    openWithNewestCached(std::string("1700"));
    store("1", "m-new", "1800");
    store("3", "m-x", "1801");
    store("3", "m-y", "1802", "1765300000001");
    feed->refreshClassNewsTableview();
    // The new moment alone would give "" (1800 after 1700); the two interactions replace that with
    // their count.
    EXPECT_EQ(badge(), "2");
    auto banner = std::dynamic_pointer_cast<vq::ClassNewsGeTuiVIew>(feed->classNewsTableView()->tableHeaderView());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->stateView->label->text(), "你有2条新消息");

    auto recognizer = platform::ui::TapGestureRecognizer::make();
    feed->XGStateViewClike(*recognizer);
    tester->pumpUntilIdle();
    auto list = std::dynamic_pointer_cast<vq::ClassNewsDetailListTableViewController>(feed->navigationController()->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GeTuiArray().size(), 2u);
    // The interactions are used up, but "m-new" was not fetched and is still newer than the cached
    // 1700, so the badge falls back to the empty one.
    EXPECT_EQ(badge(), "");
    EXPECT_TRUE(feed->GeTuiArray().empty());
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("3")).empty());
}

TEST_F(FeedPushStateTest, ThreeNoticesShowTheBarAndItsTapAsksForTheNotices)
{
    openWithNewestCached(std::nullopt);
    store("2", "m-n1", "1");
    store("2", "m-n2", "2");
    store("2", "m-n3", "3");
    platform::NotificationCenter::defaultCenter().post(vq::kNotificationForegroundRefreshUI);
    EXPECT_FALSE(feed->checkLabel()->isHidden());
    EXPECT_EQ(feed->checkLabel()->text(), "您有3条新的通知公告,详情请点击查看");
    // The bar takes 50 points above the table: 64 without it, 114 with it.
    EXPECT_EQ(feed->classNewsTableView()->frame().origin.y, 114);

    // Lets the request made by the tap be answered; the one from opening was held.
    stub().clearForcedReplies();
    feed->checkLabelTap();
    EXPECT_TRUE(feed->checkLabel()->isHidden());
    EXPECT_EQ(feed->classNewsTableView()->frame().origin.y, 64);
    EXPECT_EQ(feed->classHeadButton()->currentTitle(), "通知公告");
    // The opening pull-down has already logged a request to this path, so the wait is for one that
    // carries the notices' label.
    ASSERT_TRUE(loop().runUntil([&] {
        const auto last = stub().requestLog().last("/vq/moments");
        return last && last->queryValue("label_type") == "2";
    }));
    const auto request = *stub().requestLog().last("/vq/moments");
    EXPECT_EQ(request.queryValue("count"), "");
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("2")).empty());
    // Reads the message table again: had the tap only hidden the bar, the three notices would
    // bring it back.
    feed->refreshClassNewsTableview();
    EXPECT_TRUE(feed->checkLabel()->isHidden());
}

TEST_F(FeedPushStateTest, AnInteractionNamesItsSenderOnAVisibleRowOnlyOnce)
{
    open();
    auto entry = feed->cellList().front();
    store("3", *entry->moment_id, "1801");
    // A message about a moment without a row must neither fail nor add a name elsewhere.
    store("3", "m-not-shown", "1802");
    feed->refreshClassNewsTableview();
    store("3", *entry->moment_id, "1803", "1765300000500");
    feed->refreshClassNewsTableview();
    const auto named = std::count_if(entry->thumbups.begin(), entry->thumbups.end(),
        [](const vq::ThumbupsModel& given) { return given.user_id == "p-20002"; });
    EXPECT_EQ(named, 1);
    ASSERT_FALSE(entry->thumbups.empty());
    EXPECT_EQ(entry->thumbups.back().user_display_name, "王妈妈");
    // The name is added to the record on screen only; the cached copy of the moment keeps its
    // empty list.
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(entry->moment_id, vq::kTableClassNews);
    ASSERT_TRUE(row && row->itemResult);
    EXPECT_TRUE(vq::ClassNewsBusiness::recordFromCachedObject(*row->itemResult)->thumbups.empty());
}

TEST_F(FeedPushStateTest, APullDownClearsTheNewMomentMessages)
{
    open();
    // Sorts as text after positions that start with a lower digit, so the message counts as new.
    store("1", "m-new", "9999999999999");
    feed->refreshClassNewsTableview();
    EXPECT_EQ(feed->InformationArray().size(), 1u);
    pullDown();
    EXPECT_TRUE(feed->InformationArray().empty());
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("1")).empty());
    EXPECT_EQ(badge(), "app_bage_hidden");
}

}

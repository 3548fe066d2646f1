/*
 * Spoils the answers to row actions of the feed and to the request of the moment detail screen,
 * and plants damaged push rows, then checks both the screen and the local store. The feed opens on
 * good answers and the fault is set just before the action. For the detail screen the fault is set
 * before the screen is built, because showing it sends the request. Overlays, labels and the
 * request log tell the tests when a reply has had its effect.
 */
#include "classcircle/ClassNewsDetailTableViewController.h"
#include "classcircle/Keys.h"
#include "core/Keys.h"
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "server/ForcedReply.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"

#include <ostream>

namespace {

// One spoiled answer to a row action of the feed.
struct ActionReplyFault {
    std::string name;
    int status;
    std::string body;
};

std::ostream& operator<<(std::ostream& out, const ActionReplyFault& fault)
{
    return out << fault.name;
}

class MomentActionFaultTest : public vqtest::FeedScreenTest, public ::testing::WithParamInterface<ActionReplyFault> {
protected:
    // Turns the current parameter into the stub's reply form, leaving the other fields of the
    // reply at their defaults.
    vq::server::ForcedReply spoiled() const
    {
        vq::server::ForcedReply reply;
        reply.status = GetParam().status;
        reply.body = GetParam().body;
        return reply;
    }

    // Looks for a progress overlay among the direct subviews of the feed's view, with exactly this
    // text. The feed must be open before this is called.
    bool overlayShows(const std::string& text) const
    {
        for (const auto& view : feed->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }
};

TEST_P(MomentActionFaultTest, ASpoiledThumbsUpReplyChangesNothing)
{
    open();
    // Taken before the tap, so the checks look at the entry that row 0 held when it was pressed.
    auto entry = feed->cellList().front();
    stub().forceReply("/vq/moments/thumbups", spoiled());
    feed->praiseButtonClike(0);
    // The log shows only that the request went out; pumping until idle afterwards gives the
    // spoiled reply time to be handled.
    ASSERT_TRUE(loop().runUntil([&] { return stub().requestLog().last("/vq/moments/thumbups").has_value(); }));
    tester->pumpUntilIdle();
    EXPECT_NE(entry->already_thumbup, "1");
    EXPECT_TRUE(entry->thumbups.empty());
    stub().clearForcedReplies();
}

TEST_P(MomentActionFaultTest, ASpoiledDeleteReplyKeepsTheRowAndSaysSo)
{
    // The moment is created under the child's own id and has to be the newest, since the test acts
    // on row 0.
    const auto id = stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"creator_id", kChildId}});
    open();
    // The list is loaded from this same route, so the fault must come after open(), or the feed
    // would fail to load in the first place.
    stub().forceReply("/vq/moments", spoiled());
    feed->deleteButtonClike(0);
    // The question may be presented by the navigation controller or by the feed itself, so both
    // are asked.
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(feed->navigationController()->presentedViewController());
    if (!alert)
        alert = std::dynamic_pointer_cast<platform::ui::AlertController>(feed->presentedViewController());
    ASSERT_TRUE(alert);
    alert->tapAction("确定");
    ASSERT_TRUE(loop().runUntil([&] { return overlayShows(vq::kTextDeleteFailed); }));
    EXPECT_EQ(feed->cellList().front()->moment_id, id);
    // Exactly one stored copy: the failed deletion must neither remove the row nor write it twice.
    const auto cached = cachedIds();
    EXPECT_EQ(std::count(cached.begin(), cached.end(), id), 1);
    stub().clearForcedReplies();
}

INSTANTIATE_TEST_SUITE_P(ActionReplies, MomentActionFaultTest, ::testing::Values(
    ActionReplyFault{"NotJson", 200, "<html>busy</html>"},
    ActionReplyFault{"ServerError", 502, "bad gateway"},
    ActionReplyFault{"RefusedByServer", 200, R"({"return_code":"1","error_code":"500","error_msg":"服务器忙","des_expired":"0"})"}),
    [](const auto& row) { return row.param.name; });

class PushRowFaultTest : public vqtest::FeedScreenTest {};

// Damaged stored push rows are passed over; the good ones still count.
TEST_F(PushRowFaultTest, DamagedClassCircleMessagesAreSkipped)
{
    open();
    // Three push rows are stored and one may count: this one is a text and not an object, the next
    // has "x" as its operate_type, and only the last is a proper notice. Hence the 1 in the
    // label's text.
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("bad-1"), std::string("1"), std::string("9"),
        platform::Json("not an object"), std::string(vq::kTablePushMessage));
    vq::GeTuiResultModel odd;
    odd.service_type = "1";
    odd.operate_type = "x";
    odd.item_id = "m-odd";
    vq::DBBusinessUtil::insertGeTuiInfoToDB(odd);
    vq::GeTuiResultModel notice;
    notice.service_type = "1";
    notice.operate_type = "2";
    notice.item_id = "m-notice";
    vq::DBBusinessUtil::insertGeTuiInfoToDB(notice);
    feed->refreshClassNewsTableview();
    EXPECT_FALSE(feed->checkLabel()->isHidden());
    EXPECT_EQ(feed->checkLabel()->text(), "您有1条新的通知公告,详情请点击查看");
    // The odd message must not be taken for a feed update either, and the 20 loaded moments stay.
    EXPECT_TRUE(feed->GeTuiArray().empty());
    EXPECT_EQ(feed->cellList().size(), 20u);
}

}

namespace {

// One spoiled answer to the detail screen's request, and the text its grey line should show.
struct DetailReplyFault {
    std::string name;
    int status;
    std::string body;
    // Either the client's general busy text or, when the server refuses in a well-formed reply,
    // the server's own error_msg.
    std::string shown;
};

std::ostream& operator<<(std::ostream& out, const DetailReplyFault& fault)
{
    return out << fault.name;
}

class CircleDetailReplyFaultTest : public vqtest::MomentRoadTest, public ::testing::WithParamInterface<DetailReplyFault> {
protected:
    // The tester holds the screen and goes first, then the shared application is reset. The base
    // class comes last, so that no screen is still alive when the fixture under it is taken down.
    void TearDown() override
    {
        tester.reset();
        platform::ui::Application::sharedApplication().reset();
        MomentRoadTest::TearDown();
    }

    std::unique_ptr<platform::testing::ScreenTester> tester;
};

// The grey line says what went wrong; the cached feed row of that moment stays as it was.
TEST_P(CircleDetailReplyFaultTest, ASpoiledMomentReplyShowsItsTextAndNoRows)
{
    // Kept as a constant so that the stored row can be compared with it as a whole at the end; a
    // failed load must not alter a single member.
    const platform::Json cached{{"moment_id", "m-1"}, {"content", "缓存"}};
    vq::XGRKTBTool::sharedRKTBManager().insertDBwithId(std::string("m-1"), std::string("0"), std::string("5"), cached,
        std::string(vq::kTableClassNews));
    vq::server::ForcedReply reply;
    reply.status = GetParam().status;
    reply.body = GetParam().body;
    stub().forceReply("/vq/moments/findOne", reply);
    auto detail = vq::ClassNewsDetailTableViewController::make();
    detail->setMoment_id(std::string("m-1"));
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(detail));
    // The label may not exist until the view has loaded, so it is checked for null before it is
    // asked whether it is hidden.
    ASSERT_TRUE(loop().runUntil([&] { return detail->stateLabel() && !detail->stateLabel()->isHidden(); }));
    tester->pumpUntilIdle();
    EXPECT_EQ(detail->stateLabel()->text(), GetParam().shown);
    EXPECT_EQ(detail->tableView()->numberOfSections(), 0);
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(std::string("m-1"), vq::kTableClassNews);
    // Both the row and its parsed object must exist before the comparison dereferences them.
    ASSERT_TRUE(row && row->itemResult);
    EXPECT_EQ(*row->itemResult, cached);
    stub().clearForcedReplies();
}

INSTANTIATE_TEST_SUITE_P(DetailReplies, CircleDetailReplyFaultTest, ::testing::Values(
    DetailReplyFault{"NotJson", 200, "<html>busy</html>", vq::kBusyText},
    DetailReplyFault{"MomentsNotAnObject", 200, R"({"return_code":"0","error_code":"0","error_msg":"","des_expired":"0","moments":["m-1"]})", vq::kBusyText},
    DetailReplyFault{"RefusedByServer", 200, R"({"return_code":"1","error_code":"40004","error_msg":"动态不存在","des_expired":"0"})", "动态不存在"}),
    [](const auto& row) { return row.param.name; });

// Members of the wrong type are read as absent: the moment shows without names or photos.
TEST_F(CircleDetailReplyFaultTest, WrongTypedMembersShowTheMomentWithoutThem)
{
    // This is a plain TEST_F on a parameterised fixture, so GetParam() has no value here and the
    // reply is written out by hand.
    vq::server::ForcedReply reply;
    reply.status = 200;
    reply.body = R"({"return_code":"0","error_code":"0","error_msg":"","des_expired":"0",)"
                 R"("moments":{"moment_id":"m-2","content":"文字","thumbups":"x","images":5,"already_thumbup":[]}})";
    stub().forceReply("/vq/moments/findOne", reply);
    auto detail = vq::ClassNewsDetailTableViewController::make();
    detail->setMoment_id(std::string("m-2"));
    tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(detail));
    // Ends on either outcome, a moment or the grey line, so that a refused moment fails at the
    // size check below and not by a timeout.
    ASSERT_TRUE(loop().runUntil([&] { return !detail->celllIst().empty() || !detail->stateLabel()->isHidden(); }));
    tester->pumpUntilIdle();
    ASSERT_EQ(detail->celllIst().size(), 1u);
    EXPECT_TRUE(detail->celllIst().front()->thumbups.empty());
    EXPECT_TRUE(detail->celllIst().front()->images.empty());
    // A shown moment gives two sections, where the spoiled replies above give none.
    EXPECT_EQ(detail->tableView()->numberOfSections(), 2);
    stub().clearForcedReplies();
}

}

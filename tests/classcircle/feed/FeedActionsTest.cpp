/*
 * Drives the row actions of the feed screen (thumbs-up, read receipt, deletion, resend) by calling
 * its handlers with a section number, and checks the result in the list entry, the cached row, the
 * outbox and the stub server's request log. Replies arrive through the run loop, so a test either
 * runs the loop until the entry changes or pumps it idle before claiming that nothing happened.
 * Moments, sign-ins and rights that the first load must see are set up before open(), while
 * reachability is switched off after it, so that a list is there to act on. Outbox entries are put
 * in after open(), through a pull-down or setModel.
 */
#include "classcircle/ClassNewsTableViewCell.h"
#include "classcircle/DynamicModel.h"
#include "classcircle/MomentPraisedNotice.h"
#include "core/config/RightManagement.h"
#include "core/push/DBBusinessUtil.h"
#include "core/session/ParentInfoCenter.h"
#include "platform/display/InputTranslator.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/classcircle/feed/FeedScreenFixture.h"
#include "tests/support/EditingKeys.h"

#include <algorithm>

namespace {

// A section number is the index of its entry in cellList(), so the helpers search the list and
// hand the index straight to the feed's handlers.
class FeedActionsTest : public vqtest::FeedScreenTest {
protected:
    long sectionWhere(const std::function<bool(const vq::ClassNewsModel&)>& match) const
    {
        // The result is signed so that -1 can mean no match; cast to std::size_t it would become a
        // huge index, which is why tests check for >= 0 before they index the list with it.
        const auto& list = feed->cellList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (match(*list[i]))
                return static_cast<long>(i);
        return -1;
    }

    long openMoment() const
    {
        // An entry whose already_thumbup is unset also passes, because an empty optional compares
        // unequal to "1".
        return sectionWhere([](const auto& r) { return !r.isUnsent() && r.creator_role != "2" && r.already_thumbup != "1"; });
    }

    // Counts by path alone, whatever the HTTP method. The feed's loading and publishing both use
    // /vq/moments, so a test on that path compares with a count taken beforehand instead of
    // expecting zero.
    std::size_t sent(const std::string& path) { return stub().requestLog().entriesFor(path).size(); }

    void settle() { tester->pumpUntilIdle(); }

    bool waitFor(const std::string& path, std::size_t count)
    {
        // The count is the total in the log, not the number of new requests. A logged request only
        // shows that the server got it; the pumping afterwards gives the feed time to handle the
        // reply.
        const bool arrived = loop().runUntil([&] { return sent(path) >= count; });
        settle();
        return arrived;
    }

    std::shared_ptr<platform::ui::AlertController> alert() const
    {
        // The question may be presented by the feed itself or by the navigation controller around
        // it, so both are tried. The cast gives null when nothing is shown or when what is shown
        // is not an alert.
        auto shown = feed->presentedViewController();
        if (!shown && feed->navigationController())
            shown = feed->navigationController()->presentedViewController();
        return std::dynamic_pointer_cast<platform::ui::AlertController>(shown);
    }

    bool overlayShows(const std::string& text) const
    {
        // Looks only at direct subviews of the feed's view and wants the exact text, so an overlay
        // placed deeper or on the window is not found.
        for (const auto& view : feed->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }

    // A moment of the signed-in child, so the server lets it be deleted.
    std::string addOwnMoment()
    {
        return stub().momentBoard().add(platform::Json{{"label_type", "1"}, {"content", "我的"}, {"creator_id", kChildId},
            {"creator_role", "1"}, {"resource_type", "0"}});
    }
};

TEST_F(FeedActionsTest, AThumbsUpOnASchoolPostDoesNothingAlsoOnline)
{
    open();
    const long school = sectionWhere([](const auto& r) { return r.creator_role == "2"; });
    ASSERT_GE(school, 0);
    feed->praiseButtonClike(school);
    // Pumping comes before the count: without it, zero could merely mean that a request had not
    // left yet.
    settle();
    EXPECT_EQ(sent("/vq/moments/thumbups"), 0u);
    EXPECT_TRUE(feed->cellList()[static_cast<std::size_t>(school)]->thumbups.empty());
}

TEST_F(FeedActionsTest, AThumbsUpNamesTheChildWritesTheCacheAndASecondTapOnlySaysSo)
{
    open();
    const long section = openMoment();
    ASSERT_GE(section, 0);
    // The shared pointer keeps hold of the entry itself, so the wait below watches the very object
    // that the feed has to update when the reply comes.
    auto entry = feed->cellList()[static_cast<std::size_t>(section)];
    feed->praiseButtonClike(section);
    ASSERT_TRUE(loop().runUntil([&] { return entry->already_thumbup == "1"; }));
    settle();
    ASSERT_EQ(entry->thumbups.size(), 1u);
    EXPECT_EQ(entry->thumbups.back().user_display_name, "李小明");
    EXPECT_EQ(entry->thumbups.back().user_id, vq::ParentInfoCenter::sharedParentInfoCenter().parent_id());
    // The thumbs-up has to reach three places: the entry in memory, the cached row read back here,
    // and the server's own record for this child.
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(entry->moment_id, vq::kTableClassNews);
    ASSERT_TRUE(row && row->itemResult);
    EXPECT_EQ(vq::ClassNewsBusiness::recordFromCachedObject(*row->itemResult)->already_thumbup, "1");
    const auto later = stub().momentBoard().findOne(*entry->moment_id, kChildId);
    EXPECT_EQ(later->at("already_thumbup"), "1");

    // The entry is already marked now, so this tap must end in the overlay text and the request
    // count must stay at 1.
    feed->praiseButtonClike(section);
    settle();
    EXPECT_EQ(sent("/vq/moments/thumbups"), 1u);
    EXPECT_TRUE(overlayShows(vq::kTextAlreadyPraised));
}

TEST_F(FeedActionsTest, TapsWhileAThumbsUpIsOnItsWaySendNothingMore)
{
    open();
    const long section = openMoment();
    auto entry = feed->cellList()[static_cast<std::size_t>(section)];
    // The three calls follow each other without running the loop, so the second and third come
    // before the first reply has been handled. One request and one name in thumbups show that they
    // were ignored.
    feed->praiseButtonClike(section);
    feed->praiseButtonClike(section);
    feed->praiseButtonClike(section);
    ASSERT_TRUE(loop().runUntil([&] { return entry->already_thumbup == "1"; }));
    settle();
    EXPECT_EQ(sent("/vq/moments/thumbups"), 1u);
    EXPECT_EQ(entry->thumbups.size(), 1u);
}

TEST_F(FeedActionsTest, AFailedThumbsUpLeavesTheButtonOpenForAnotherTry)
{
    open();
    const long section = openMoment();
    auto entry = feed->cellList()[static_cast<std::size_t>(section)];
    stub().forceReply("/vq/moments/thumbups", vq::server::ForcedReply{500, "down", "text/plain"});
    feed->praiseButtonClike(section);
    ASSERT_TRUE(waitFor("/vq/moments/thumbups", 1));
    // Holds at once if the mark was never set; if the handler had set it ahead of the reply, this
    // waits until it is taken back.
    ASSERT_TRUE(loop().runUntil([&] { return !entry->already_thumbup || entry->already_thumbup != "1"; }));
    settle();
    EXPECT_TRUE(entry->thumbups.empty());
    stub().clearForcedReplies();
    feed->praiseButtonClike(section);
    ASSERT_TRUE(loop().runUntil([&] { return entry->already_thumbup == "1"; }));
    // Two in total: the one answered with 500 and the one that went through. A tap still blocked
    // by the failure would leave the count at 1.
    EXPECT_EQ(sent("/vq/moments/thumbups"), 2u);
}

TEST_F(FeedActionsTest, OfflineAThumbsUpDoesNothing)
{
    open();
    // Switched off only after open(), so the list is loaded and the tap has a real moment to act
    // on.
    setReachable(false);
    feed->praiseButtonClike(openMoment());
    settle();
    EXPECT_EQ(sent("/vq/moments/thumbups"), 0u);
    EXPECT_FALSE(alert());
}

TEST_F(FeedActionsTest, AReadReceiptMarksTheEntryButNotTheCache)
{
    open();
    const long section = 0;
    auto entry = feed->cellList().front();
    feed->confirmBtnClike(section);
    ASSERT_TRUE(loop().runUntil([&] { return entry->already_read == "1"; }));
    const auto request = stub().requestLog().last("/vq/moments/receipts");
    ASSERT_TRUE(request);
    const auto row = vq::XGRKTBTool::sharedRKTBManager().getDBObjectById(entry->moment_id, vq::kTableClassNews);
    ASSERT_TRUE(row && row->itemResult);
    // Also true when the cached record has no already_read at all. The receipt is expected on the
    // entry and on the server, but not in this row.
    EXPECT_NE(vq::ClassNewsBusiness::recordFromCachedObject(*row->itemResult)->already_read, "1");
    EXPECT_EQ(stub().momentBoard().findOne(*entry->moment_id, kChildId)->at("already_read"), "1");
}

TEST_F(FeedActionsTest, DeletingAnOwnMomentAsksThenRemovesItsRowAndCache)
{
    // Added before open() so that the first load brings it; the test then relies on it being
    // section 0, which the assertion after open() confirms.
    const auto id = addOwnMoment();
    open();
    ASSERT_EQ(feed->cellList().front()->moment_id, id);
    feed->deleteButtonClike(0);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "确定要删除？");
    ASSERT_TRUE(alert()->tapAction("确定"));
    // The row goes only after the confirmed request is answered, so the test waits for another
    // moment to take the front place before it looks at the cache and the server.
    ASSERT_TRUE(loop().runUntil([&] { return feed->cellList().front()->moment_id != id; }));
    const auto cached = cachedIds();
    EXPECT_EQ(std::count(cached.begin(), cached.end(), id), 0);
    EXPECT_FALSE(stub().momentBoard().findOne(id, kChildId));
}

TEST_F(FeedActionsTest, CancellingTheDeletionKeepsTheMoment)
{
    const auto id = addOwnMoment();
    open();
    feed->deleteButtonClike(0);
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->tapAction("取消"));
    settle();
    EXPECT_EQ(feed->cellList().front()->moment_id, id);
}

// A parent still typing when the question comes up must not delete by Return; Escape cancels.
TEST_F(FeedActionsTest, ReturnOnTheDeletionQuestionDeletesNothing)
{
    const auto id = addOwnMoment();
    open();
    // Keys go in through the window, as typed ones would, so what is tested is the alert's key
    // handling and not a direct call of its actions.
    platform::display::InputTranslator input(
        std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
    feed->deleteButtonClike(0);
    const auto asked = alert();
    ASSERT_TRUE(asked);
    input.key(vqtest::keys::kReturn);
    settle();
    // Compares the pointers: the same alert must still be up, not a second one opened after the
    // first was closed.
    EXPECT_EQ(alert(), asked) << "still asking";
    input.key(vqtest::keys::kEscape);
    settle();
    EXPECT_FALSE(alert());
    EXPECT_EQ(feed->cellList().front()->moment_id, id);
    EXPECT_TRUE(stub().momentBoard().findOne(id, kChildId));
}

TEST_F(FeedActionsTest, TheServerRefusesToDeleteSomeoneElsesMomentAndTheRowStays)
{
    open();
    const auto size = feed->cellList().size();
    // No own moment was added here, so section 0 belongs to someone else. The question still comes
    // up, and it is the server that refuses after the confirmation.
    feed->deleteButtonClike(0);
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->tapAction("确定"));
    ASSERT_TRUE(loop().runUntil([&] { return overlayShows(vq::kTextDeleteFailed); }));
    EXPECT_EQ(feed->cellList().size(), size);
}

TEST_F(FeedActionsTest, OfflineTheDeleteControlOfAServerMomentShowsNoAlert)
{
    open();
    setReachable(false);
    feed->deleteButtonClike(0);
    settle();
    EXPECT_FALSE(alert());
}

TEST_F(FeedActionsTest, AnUnsentPostIsDeletedOfflineWithoutARequest)
{
    open();
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "1700000000005";
    post.label_type = "1";
    post.content = "未发出";
    // Written to the outbox after open(), so the list does not know it yet; the pull-down is what
    // brings it in as the first entry.
    vq::DBBusinessUtil::saveSendClassnewsInterfaceToDB(post);
    pullDown();
    ASSERT_TRUE(feed->cellList().front()->isUnsent());
    setReachable(false);
    // Taken after the pull-down, whose own list request goes to the same path; an unchanged count
    // later shows that the deletion sent nothing.
    const auto deletes = sent("/vq/moments");
    feed->deleteButtonClike(0);
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->tapAction("确定"));
    settle();
    // The empty case is handled apart because front() on an empty list is undefined; an empty list
    // counts as the post being gone.
    EXPECT_FALSE(feed->cellList().empty() ? false : feed->cellList().front()->isUnsent());
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000005")));
    EXPECT_EQ(sent("/vq/moments"), deletes);
}

TEST_F(FeedActionsTest, APostOnItsSendRoadCannotBeDeleted)
{
    open();
    auto sending = unsent("1700000000009");
    // This flag is the only thing set to stand for a running send. It has to stop the deletion
    // before the question is even asked.
    sending->retrySending = true;
    feed->setModel(sending);
    feed->deleteButtonClike(0);
    settle();
    EXPECT_FALSE(alert());
    EXPECT_TRUE(feed->cellList().front()->isUnsent());
}

TEST_F(FeedActionsTest, AResendWhosePostLeftTheQueueDoesNothing)
{
    open();
    // The entry exists only in the list: no outbox row is saved under this time, so the retry
    // finds no post to send and must not leave retrySending on, which would keep the row busy for
    // good.
    auto lost = unsent("1700000000007");
    lost->retry = true;
    feed->setModel(lost);
    feed->retryButtonClike(0);
    settle();
    EXPECT_FALSE(lost->retrySending);
    EXPECT_TRUE(lost->isUnsent());
}

TEST_F(FeedActionsTest, AResendPublishesTheQueuedPostAndGivesTheEntryItsId)
{
    open();
    vq::SendClassNewsInterface post;
    post.init();
    post.creat_at = "1700000000008";
    post.label_type = "1";
    post.content = "重发";
    post.resource_type = "0";
    vq::DBBusinessUtil::saveSendClassnewsInterfaceToDB(post);
    // Entry and outbox row are tied together by the creation time alone, so both have to carry
    // 1700000000008 for the retry to find the post.
    auto entry = unsent("1700000000008");
    entry->retry = true;
    feed->setModel(entry);
    feed->retryButtonClike(0);
    // The flag must be on as soon as the handler returns. The wait below depends on it: if it were
    // still off, the loop would stop at once, before the publish.
    EXPECT_TRUE(entry->retrySending);
    ASSERT_TRUE(loop().runUntil([&] { return !entry->retrySending; }));
    EXPECT_FALSE(entry->isUnsent());
    EXPECT_FALSE(entry->retry);
    EXPECT_FALSE(vq::DBBusinessUtil::getSendClassnewsFromDBByCreateTime(std::string("1700000000008")));
}

TEST_F(FeedActionsTest, APlanTwoThumbsUpRightShowsItsPromptWithAnEmptyCancel)
{
    // Parsed before the tap, since the right decides what the tap does. Plan "2" gives two
    // buttons, the first with an empty title, and no thumbs-up is sent; the plan "0" case below
    // has a single button.
    vq::RightManagement::sharedRightManagement().parseConfig(platform::Json::parse(R"({"data":{"class_monments":{"zambia":{
        "strategy":{"plan":"2","prompt":"升级会员后可点赞","redirect_to":"https://example.org/vip"}}}}})"));
    open();
    feed->praiseButtonClike(openMoment());
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->message(), "升级会员后可点赞");
    const auto buttons = alert()->displayedActions();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->title(), "");
    EXPECT_EQ(buttons[1]->title(), "确定");
    EXPECT_EQ(sent("/vq/moments/thumbups"), 0u);
}

TEST_F(FeedActionsTest, APlanZeroReceiptRightShowsItsPromptAndSendsNothing)
{
    vq::RightManagement::sharedRightManagement().parseConfig(platform::Json::parse(R"({"data":{"class_monments":{"notice_receipt":{
        "strategy":{"plan":"0","prompt":"暂不可用"}}}}})"));
    open();
    feed->confirmBtnClike(0);
    settle();
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->displayedActions().size(), 1u);
    EXPECT_EQ(sent("/vq/moments/receipts"), 0u);
}

TEST_F(FeedActionsTest, AThumbsUpFromTheDetailScreenReachesEveryEntryOfThatMoment)
{
    open();
    auto entry = feed->cellList().front();
    vq::DynamicModel given{entry->moment_id, std::string("10001"), std::string("李小明"), std::string("1")};
    // No server and no loop are involved: the entry must be changed by the time this call returns,
    // matched by its moment_id.
    vq::postMomentPraised(given);
    EXPECT_EQ(entry->already_thumbup, "1");
    ASSERT_EQ(entry->thumbups.size(), 1u);
    EXPECT_EQ(entry->thumbups.front().user_display_name, "李小明");
}

}

TEST_F(FeedActionsTest, ANoticeAClassmatesFamilyConfirmedIsStillToConfirmForThisFamily)
{
    // The other family signs in first and sends the receipt for m-058; signing in again below
    // switches to this family, whose feed must not take over that receipt.
    signIn("classmate-token", "10003", platform::Json::array({child("20004", "陈小乐", "30001")}));
    vq::PostNoticeReadInterface read;
    read.init();
    read.moment_id = "m-058";
    read.creator_id = "t-302";
    ASSERT_TRUE(run<platform::ParsedJson>([&](auto success, auto failure) {
        vq::ClassNewsBusiness::postNoticeReadWithInterface(read, success, failure);
    }).reply);

    signIn(kToken, "10001", platform::Json::array({child(kChildId, "李小明", "30001")}));
    open();
    const long section = sectionWhere([](const auto& r) { return r.moment_id == "m-058"; });
    ASSERT_GE(section, 0);
    EXPECT_NE(feed->cellList()[static_cast<std::size_t>(section)]->already_read, "1");
    // The section may lie below the visible rows, so it is scrolled into view before its cell is
    // asked for.
    tester->scrollToRow(feed->classNewsTableView(), platform::ui::IndexPath::forRow(0, static_cast<int>(section)));
    auto cell = std::dynamic_pointer_cast<vq::ClassNewsTableViewCell>(
        feed->classNewsTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, static_cast<int>(section))));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->confirmBtn->isHidden());
    EXPECT_EQ(cell->confirmBtn->titleForState(platform::ui::Button::Normal).value_or(""), "点击确认");
}

TEST_F(FeedActionsTest, AClassmatesPostIsNotInTheFeedOfAChildOfAnotherClass)
{
    signIn("classmate-token", "10003", platform::Json::array({child("20004", "陈小乐", "30001")}));
    vq::SendClassNewsInterface post;
    post.init();
    post.label_type = "1";
    post.content = "小一班的周末";
    post.creator_role = post.client_role;
    const auto sentPost = run<vq::SendClassNewsModel>([&](auto success, auto failure) {
        vq::ClassNewsBusiness::putClassNewsWithInterface(post, success, failure);
    });
    ASSERT_TRUE(sentPost.reply);
    const auto posted = sentPost.reply->moment_id;

    // 李小明's sister 李小红 is in 大二班.
    signIn(kToken, "10001", platform::Json::array({child("20002", "李小红", "30002")}));
    open();
    EXPECT_LT(sectionWhere([&](const auto& r) { return r.moment_id == posted; }), 0);
    // Guards the check above: an empty or unloaded feed would also lack the post, so a moment this
    // child may see has to be there.
    EXPECT_GE(sectionWhere([](const auto& r) { return r.moment_id == "m-060"; }), 0);
}

/*
 * Drives the moment detail screen against a stub server, from loading through praise, deletion,
 * folding and photos. A test puts a moment on the server's board, then shows the screen either
 * alone or pushed from an interaction list, and both ways wait until the load has ended in rows or
 * in the grey line. Most checks call the screen's handlers directly and then turn the loop until
 * the model or the view has changed. The tests about leaving hold a reply back, pop the screen and
 * release the reply afterwards, which shows who still owns the screen.
 */
#include "classcircle/ClassNewsDetail2TableViewCell.h"
#include "classcircle/ClassNewsDetailListTableViewController.h"
#include "classcircle/ClassNewsDetailTableViewController.h"
#include "classcircle/DynamicModel.h"
#include "classcircle/Keys.h"
#include "classcircle/MomentPraisedNotice.h"
#include "shell/MainNavigationViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "kit/ImageNamed.h"
#include "kit/QXPhotoBrowser.h"
#include "kit/ZKTextView.h"
#include "tests/classcircle/feed/MomentRoadFixture.h"

#include <cmath>

namespace {

using vq::ClassNewsDetailTableViewController;

class MomentDetailTest : public vqtest::MomentRoadTest {
protected:
    void TearDown() override
    {
        // The tester and the detail screen are released before the base teardown runs. The list is
        // not reset here and lives until the fixture object itself is destroyed.
        tester.reset();
        detail.reset();
        platform::ui::Application::sharedApplication().reset();
        MomentRoadTest::TearDown();
    }

    // Lays the given members over a default moment, key by key, so a test names just the fields it
    // is about. The default creator is 30009, not the child, which matters for deletion. The
    // result is the id under which the board keeps the moment.
    std::string addMoment(platform::Json members)
    {
        platform::Json moment{{"label_type", "1"}, {"content", "今天我们去公园"}, {"creator_id", "30009"},
            {"creator_display_name", "张老师"}, {"creator_role", "1"}, {"resource_type", "0"}};
        for (auto& [key, value] : members.items())
            moment[key] = value;
        return stub().momentBoard().add(moment);
    }

    // The screen pushed from the interaction list, as a parent reaches it.
    void openFromList(const std::string& momentId)
    {
        // Some tests open a screen more than once, so each opening starts from a reset
        // application.
        platform::ui::Application::sharedApplication().reset();
        list = vq::ClassNewsDetailListTableViewController::make();
        // Row 0 has to be the tested moment: it comes first in the array and also has the later
        // operated_at. The second entry is there to survive a deletion, which takes the list from
        // two entries to one.
        list->setGeTuiArray({platform::Json{{"item_id", momentId}, {"operate_type", "3"}, {"operated_at", "200"}},
            platform::Json{{"item_id", "other"}, {"operate_type", "3"}, {"operated_at", "100"}}});
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(list));
        tester->pump();
        list->didSelectRowAtIndexPath(*list->noticeTableView(), platform::ui::IndexPath{0, 0});
        tester->pumpUntilIdle();
        detail = std::dynamic_pointer_cast<ClassNewsDetailTableViewController>(list->navigationController()->topViewController());
        // A failed assertion returns from this helper alone, which keeps settleLoad from using a
        // null detail; the calling test still goes on.
        ASSERT_TRUE(detail);
        settleLoad();
    }

    // Makes the detail screen the root of its navigation controller, with no list beneath it.
    // Tests that go back or look at the notices need openFromList instead.
    void open(const std::string& momentId)
    {
        platform::ui::Application::sharedApplication().reset();
        detail = ClassNewsDetailTableViewController::make();
        detail->setMoment_id(momentId);
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(detail));
        tester->pump();
        settleLoad();
    }

    void settleLoad()
    {
        // A load ends either with a moment in celllIst or with the state label shown. Waiting for
        // either one lets failing loads use the same helper as successful ones.
        ASSERT_TRUE(loop().runUntil([&] { return !detail->celllIst().empty() || !detail->stateLabel()->isHidden(); }));
        tester->pumpUntilIdle();
    }

    // Looks the cell up anew at each call, because a cell kept from before a reload need not be
    // the one on screen now. The result is null when that row holds no cell of this class.
    std::shared_ptr<vq::ClassNewsDetailTableViewCell> momentCell()
    {
        return std::dynamic_pointer_cast<vq::ClassNewsDetailTableViewCell>(
            detail->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
    }

    std::shared_ptr<vq::ClassNewsDetail2TableViewCell> namesCell()
    {
        return std::dynamic_pointer_cast<vq::ClassNewsDetail2TableViewCell>(
            detail->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath{1, 0}));
    }

    bool overlayShows(const std::string& text) const
    {
        // Looks at the direct subviews of the detail view and wants the exact text, so a HUD
        // placed elsewhere does not count.
        for (const auto& view : detail->view()->subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view); hud && hud->labelText() == text)
                return true;
        return false;
    }

    std::shared_ptr<platform::ui::AlertController> alert() const
    {
        // The alert may hang on the detail screen or on its navigation controller, so both are
        // asked. Anything presented that is not an alert gives null, as does nothing at all.
        auto shown = detail->presentedViewController();
        if (!shown && detail->navigationController())
            shown = detail->navigationController()->presentedViewController();
        return std::dynamic_pointer_cast<platform::ui::AlertController>(shown);
    }

    // Compares the encoded bytes rather than the pointers, so two separate loads of one named
    // image count as equal. A button without an image gives false.
    static bool sameImage(const std::shared_ptr<const platform::Image>& shown, const char* name)
    {
        return shown && shown->pngData() == vq::imageWithName(std::string(name))->pngData();
    }

    // Tests that go round twice take this count beforehand and wait for it to grow, since earlier
    // rounds have left entries too.
    std::size_t sent(const std::string& path) { return stub().requestLog().entriesFor(path).size(); }

    // The server holds every answer of the path until the test lets it go.
    void holdReplies(const std::string& path)
    {
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        stub().forceReply(path, held);
    }

    // Lets the server answer a held path: by its route, or with a server error.
    void releaseReplies(const std::string& path, bool answered)
    {
        if (answered) {
            stub().clearForcedReply(path);
            return;
        }
        vq::server::ForcedReply failed;
        failed.status = 500;
        failed.body = "busy";
        failed.contentType = "text/plain";
        stub().forceReply(path, failed);
    }

    // Runs what a tap and a pop need without waiting on a reply the server holds.
    void settleWhileHeld()
    {
        // A fixed number of rounds ends even while a request is open. The clock moves by 5.0 in
        // all, with a pump after each step so that transitions can finish.
        for (int i = 0; i < 5; ++i) {
            clock->advance(1.0);
            tester->pump();
        }
    }

    // Taps back to the list and lets the detail screen go: what stays is what still holds it.
    std::weak_ptr<ClassNewsDetailTableViewController> leaveDetail()
    {
        // The weak pointer is taken while the fixture still owns the screen, and that ownership is
        // given up last, after the pop has settled. From then on detail is null, so momentCell,
        // namesCell, alert and overlayShows must not be called until another screen is opened.
        std::weak_ptr<ClassNewsDetailTableViewController> left = detail;
        EXPECT_TRUE(tester->tapBack());
        settleWhileHeld();
        EXPECT_EQ(list->navigationController()->topViewController(), list);
        detail.reset();
        return left;
    }

    // No overlay or alert speaks on the screen the parent went back to.
    void expectListUntouched()
    {
        // Searches through the tester, because overlayShows would need the detail screen that has
        // just been let go.
        EXPECT_TRUE(tester->findAllOfType<platform::ui::ProgressHUD>().empty());
        EXPECT_FALSE(list->navigationController()->presentedViewController());
        EXPECT_EQ(list->navigationController()->topViewController(), list);
    }

    // Set where the screen is reached through the list; open leaves it as it was.
    std::shared_ptr<vq::ClassNewsDetailListTableViewController> list;
    std::shared_ptr<ClassNewsDetailTableViewController> detail;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_F(MomentDetailTest, TheMomentIsFetchedByItsIdAndShownInTwoRows)
{
    const std::string longText = "第一行\n第二行\n第三行\n第四行\n第五行\n第六行";
    const auto id = addMoment({{"content", longText}, {"label_type", "2"}, {"creator_role", "2"},
        {"thumbups", platform::Json::array({{{"user_id", "1"}, {"user_display_name", "王妈妈"}},
                                            {{"user_id", "1"}, {"user_display_name", "王妈妈"}}})}});
    open(id);
    ASSERT_EQ(detail->celllIst().size(), 1u);
    EXPECT_EQ(stub().requestLog().last("/vq/moments/findOne")->queryValue("moment_id"), id);
    EXPECT_EQ(detail->tableView()->numberOfSections(), 2);
    EXPECT_FALSE(overlayShows(vq::kTextUpdatingData));
    auto cell = momentCell();
    ASSERT_TRUE(cell);
    // The title follows from label_type "2".
    EXPECT_EQ(cell->classNewsType->currentTitle(), "园所通知");
    EXPECT_EQ(cell->unfoldButton->currentTitle(), "展开");
    // The creator is the default 30009, so the delete button takes up no room.
    EXPECT_TRUE(cell->deleteButton->frame().isEmpty());
    // The same giver twice is named twice.
    EXPECT_EQ(namesCell()->praiseLabel->text(), "王妈妈,王妈妈");

    // The text has six lines and both heights come to 21 a line: folded it shows four, 4 x 21 =
    // 84, and unfolded all six, 6 x 21 = 126.
    EXPECT_EQ(cell->textView->frame().height(), 84);

    detail->unfoldButtonClike(0);
    // The flag is true while the text is folded. A text this short unfolds within the call, so
    // nothing has to be waited for here.
    EXPECT_FALSE(detail->celllIst().front()->foldOrNot);
    EXPECT_EQ(momentCell()->unfoldButton->currentTitle(), "收起");
    EXPECT_EQ(momentCell()->textView->frame().height(), 126);
}

TEST_F(MomentDetailTest, ALongPostUnfoldsOnceItsWholeTextIsLaidOutOffTheMainThread)
{
    std::string longText;
    // In UTF-8 each piece takes 69 bytes, so the loop stops after 950 pieces with 65550 bytes. The
    // suffix runs from 1000 upwards and keeps four digits, which makes every number 11 digits long
    // and no two pieces alike.
    for (int i = 0; longText.size() < 64 * 1024; ++i)
        longText += "明天家长会，请联系 1391234" + std::to_string(1000 + i % 9000) + " 王老师。Bring the forms. ";
    open(addMoment({{"content", longText}}));
    ASSERT_EQ(detail->celllIst().size(), 1u);
    // Kept apart from the cell so that the flag can be watched while the table may replace the
    // cell.
    const auto moment = detail->celllIst().front();
    auto cell = momentCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textView->frame().height(), 84);

    ASSERT_TRUE(tester->tap(cell->unfoldButton));
    EXPECT_TRUE(moment->foldOrNot) << "the tap lays nothing out on the main thread; the post waits for its lines";
    ASSERT_TRUE(loop().runUntil([&] { return !moment->foldOrNot; }));
    tester->pumpUntilIdle();
    cell = momentCell();
    ASSERT_TRUE(cell);
    // The exact number of lines depends on the width, so the bound is loose: more than a hundred
    // lines cannot be the folded height of four.
    EXPECT_GT(cell->textView->frame().height(), 100 * vq::ZKTextView::kLineHeight);
    EXPECT_EQ(cell->unfoldButton->currentTitle(), "收起");

    // Folding takes no layout at all.
    detail->unfoldButtonClike(0);
    EXPECT_TRUE(moment->foldOrNot);
    EXPECT_EQ(momentCell()->textView->frame().height(), 84);
}

TEST_F(MomentDetailTest, ALoadFailureShowsItsTextOnTheGreyLineAndNoRows)
{
    // No moment was added under this id, so the wait in settleLoad ends through the state label.
    open("gone");
    EXPECT_FALSE(detail->stateLabel()->isHidden());
    EXPECT_EQ(detail->stateLabel()->frame().minY(), 70);
    EXPECT_FALSE(detail->stateLabel()->text().empty());
    EXPECT_EQ(detail->tableView()->numberOfSections(), 0);
    EXPECT_FALSE(overlayShows(vq::kTextUpdatingData));
}

TEST_F(MomentDetailTest, AThumbsUpNamesTheChildAndTellsTheFeedOnce)
{
    const auto id = addMoment({});
    open(id);
    std::vector<vq::DynamicModel> told;
    // The observer is added after the screen has loaded, so it hears what the taps cause.
    // Notifications of this name that carry no praise give null and are passed over.
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationUpdateUI, [&](const platform::Notification& n) {
        if (const auto* model = vq::momentPraiseOf(n))
            told.push_back(*model);
    }, this);
    auto cell = momentCell();
    EXPECT_TRUE(sameImage(cell->praiseButton->imageForState(platform::ui::Button::Normal), vq::kImageThumbupPlain));
    // Both taps come before any reply. The second must be ignored while the first request is out,
    // which the single logged request below confirms; the background image marks the button as
    // waiting.
    detail->praiseButtonClike(cell->praiseButton);
    detail->praiseButtonClike(cell->praiseButton);
    EXPECT_TRUE(cell->praiseButton->backgroundImageForState(platform::ui::Button::Normal));
    ASSERT_TRUE(loop().runUntil([&] { return detail->celllIst().front()->already_thumbup == "1"; }));
    tester->pumpUntilIdle();
    // The observer writes into a local vector by reference, so it has to be removed before the
    // test returns.
    platform::NotificationCenter::defaultCenter().removeObserversOfOwner(this);
    EXPECT_EQ(sent("/vq/moments/thumbups"), 1u);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().momentId, id);
    EXPECT_EQ(told.front().praiseId, kChildId);
    EXPECT_EQ(told.front().already_thumbup, "1");
    EXPECT_EQ(namesCell()->praiseLabel->text(), "李小明");
    EXPECT_TRUE(sameImage(momentCell()->praiseButton->imageForState(platform::ui::Button::Normal), vq::kImageThumbupGiven));
    // The server keeps it: a second screen shows it given, and a tap only says so.
    open(id);
    EXPECT_EQ(detail->celllIst().front()->already_thumbup, "1");
    detail->praiseButtonClike(momentCell()->praiseButton);
    EXPECT_TRUE(overlayShows(vq::kTextDetailAlreadyPraised));
    EXPECT_EQ(sent("/vq/moments/thumbups"), 1u);
}

TEST_F(MomentDetailTest, AFailedThumbsUpRestoresTheButtonAndAnUnknownStateIgnoresTaps)
{
    const auto id = addMoment({});
    open(id);
    auto cell = momentCell();
    stub().forceReply("/vq/moments/thumbups", vq::server::ForcedReply{500, "down", "text/plain"});
    detail->praiseButtonClike(cell->praiseButton);
    // The waiting background goes away once the error has arrived. The state stays "0", so the
    // moment still counts as not praised.
    ASSERT_TRUE(loop().runUntil([&] { return !cell->praiseButton->backgroundImageForState(platform::ui::Button::Normal); }));
    EXPECT_EQ(detail->celllIst().front()->already_thumbup, "0");
    stub().clearForcedReplies();

    // "0" is not praised and "1" is praised; "2" is neither. It is written straight into the
    // model, so the table must be reloaded before the cell shows it, and then the button has no
    // image.
    detail->celllIst().front()->already_thumbup = "2";
    detail->tableView()->reloadData();
    cell = momentCell();
    EXPECT_FALSE(cell->praiseButton->imageForState(platform::ui::Button::Normal));
    detail->praiseButtonClike(cell->praiseButton);
    tester->pumpUntilIdle();
    // The one entry is the failed request from before. The tap in the unknown state adds none,
    // although the forced reply has been cleared by then.
    EXPECT_EQ(sent("/vq/moments/thumbups"), 1u);
    EXPECT_FALSE(overlayShows(vq::kTextDetailAlreadyPraised));
}

TEST_F(MomentDetailTest, DeletingAnOwnMomentTellsTheListAndReturnsToIt)
{
    const auto id = addMoment({{"creator_id", kChildId}});
    openFromList(id);
    auto cell = momentCell();
    EXPECT_EQ(cell->deleteButton->currentTitle(), "删除");
    detail->deleteButtonClike(cell->deleteButton->tag());
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->alertTitle(), "确定要删除？");
    // The deletion starts from this confirmation, not from the button. The screen returns to the
    // list once it has succeeded.
    ASSERT_TRUE(alert()->tapAction("确定"));
    ASSERT_TRUE(loop().runUntil([&] { return list->navigationController()->topViewController() == list; }));
    EXPECT_FALSE(stub().momentBoard().findOne(id, kChildId));
    // The entry whose item_id is the deleted moment is gone, and the other one is kept.
    ASSERT_EQ(list->GeTuiArray().size(), 1u);
    EXPECT_EQ(list->GeTuiArray().front().at("item_id"), "other");
}

TEST_F(MomentDetailTest, AFailedDeletionSaysSoAndStays)
{
    // The child did not create this moment and no reply is forced, so the refusal comes from the
    // server's own route. Calling the handler directly gets past the delete button, which has no
    // area to tap here.
    const auto id = addMoment({});
    openFromList(id);
    detail->deleteButtonClike(0);
    ASSERT_TRUE(alert());
    ASSERT_TRUE(alert()->tapAction("确定"));
    ASSERT_TRUE(loop().runUntil([&] { return overlayShows(vq::kTextDeleteFailed); }));
    EXPECT_EQ(list->navigationController()->topViewController(), detail);
    EXPECT_EQ(detail->celllIst().size(), 1u);
    EXPECT_EQ(list->GeTuiArray().size(), 2u);
}

TEST_F(MomentDetailTest, LeavingBeforeTheMomentArrivesLetsTheScreenGoAndTheLateReplyChangesNothing)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "failed");
        const auto id = addMoment({});
        // The hold has to be in place before the screen appears, because showing it sends the
        // request.
        holdReplies("/vq/moments/findOne");
        const auto before = sent("/vq/moments/findOne");
        platform::ui::Application::sharedApplication().reset();
        // The steps of openFromList are repeated here without its settleLoad, which would wait for
        // the reply being held.
        list = vq::ClassNewsDetailListTableViewController::make();
        list->setGeTuiArray({platform::Json{{"item_id", id}, {"operate_type", "3"}, {"operated_at", "200"}}});
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(list));
        tester->pump();
        list->didSelectRowAtIndexPath(*list->noticeTableView(), platform::ui::IndexPath{0, 0});
        settleWhileHeld();
        detail = std::dynamic_pointer_cast<ClassNewsDetailTableViewController>(list->navigationController()->topViewController());
        ASSERT_TRUE(detail);
        // The request must have reached the server before the parent leaves; otherwise no held
        // reply would be there to keep the screen alive.
        ASSERT_TRUE(loop().runUntil([&] { return sent("/vq/moments/findOne") > before; }));

        const auto left = leaveDetail();
        EXPECT_TRUE(left.expired()) << "the held reply keeps the closed screen";

        releaseReplies("/vq/moments/findOne", answered);
        // Gives the late reply time to arrive before the list is checked.
        ASSERT_TRUE(loop().runUntilIdle());
        tester->pumpUntilIdle();
        expectListUntouched();
        EXPECT_EQ(list->GeTuiArray().size(), 1u);
        // After the failed round a forced error is still set on the path, so it is removed before
        // the fixture moves on.
        stub().clearForcedReplies();
    }
}

// A deletion the parent confirmed is theirs: it reaches the server and the list after they have gone
// back, while the closed screen is let go; a failure then speaks on no other screen.
TEST_F(MomentDetailTest, AConfirmedDeletionEndsAfterTheParentHasGoneBack)
{
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "failed");
        const auto id = addMoment({{"creator_id", kChildId}});
        openFromList(id);
        // Set after the moment has loaded, so the hold meets the deletion.
        holdReplies("/vq/moments");
        const auto before = sent("/vq/moments");
        detail->deleteButtonClike(0);
        ASSERT_TRUE(alert());
        ASSERT_TRUE(alert()->tapAction("确定"));
        ASSERT_TRUE(loop().runUntil([&] { return sent("/vq/moments") > before; }));
        settleWhileHeld();

        const auto left = leaveDetail();
        EXPECT_TRUE(left.expired()) << "the held deletion keeps the closed screen";

        releaseReplies("/vq/moments", answered);
        ASSERT_TRUE(loop().runUntilIdle());
        tester->pumpUntilIdle();
        expectListUntouched();
        // With an answer the moment leaves the board and the list drops from two entries to one.
        // With an error the moment stays and so do both entries.
        EXPECT_EQ(stub().momentBoard().findOne(id, kChildId).has_value(), !answered);
        EXPECT_EQ(list->GeTuiArray().size(), answered ? 1u : 2u);
        stub().clearForcedReplies();
    }
}

TEST_F(MomentDetailTest, RowHeightsFollowTheTextPhotosAndNames)
{
    // Builds a folded record: its text counts 21, and the unfolded 105 enters none of the sums
    // below. Photos add 154.
    auto base = [](bool text, bool photos, bool names, bool lessLimit) {
        vq::ClassNewsModel record;
        record.moment_id = "r";
        record.content = text ? "文字" : "";
        record.contentFoldHeight = 21;
        record.setContentUnFoldHeight(105);
        record.islessLimit = lessLimit;
        record.showImageHeight = photos ? 154.0f : 0.0f;
        if (names)
            record.thumbups = {{"t", "u", "甲", std::nullopt, "1", false}};
        return record;
    };
    struct Row {
        bool text, photos, names, lessLimit;
        double height;
    };
    // Every height is photos plus text plus 113, with 25 more when there is text and lessLimit is
    // false, and 10 more when text and photos stand without names. The last row has both extras:
    // 154 + 21 + 113 + 25 + 10 = 323.
    const std::vector<Row> rows{
        {true, false, false, true, 21 + 113},
        {true, false, true, false, 21 + 138},
        {false, true, true, false, 154 + 113},
        {false, true, false, true, 154 + 113},
        {true, true, true, true, 154 + 21 + 113},
        {true, true, false, true, 154 + 21 + 123},
        {true, true, true, false, 154 + 21 + 138},
        {true, true, false, false, 154 + 21 + 148},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ClassNewsDetailTableViewController::momentRowHeight(base(row.text, row.photos, row.names, row.lessLimit)), row.height)
            << row.text << row.photos << row.names << row.lessLimit;
    // Without names the second row takes no height.
    EXPECT_EQ(vq::ClassNewsDetail2TableViewCell::rowHeight(base(true, false, false, true)), 0);
    // The names are measured at the width the label has.
    auto many = base(true, false, true, true);
    // With the one name from base this makes 31, enough to run over several lines.
    for (int i = 0; i < 30; ++i)
        many.thumbups.push_back({"t", "u", "很长的家长名字", std::nullopt, "1", false});
    auto names = vq::ClassNewsDetail2TableViewCell::initWithNibname("ClassNewsDetail2TableViewCell");
    names->setClassmodel(std::make_shared<vq::ClassNewsModel>(many));
    // The row is the label's height plus 15. If the two were computed at different widths, the
    // wrapped names would no longer fit their row.
    EXPECT_EQ(names->praiseLabel->frame().height() + 15, vq::ClassNewsDetail2TableViewCell::rowHeight(many));
    EXPECT_GE(names->praiseLabel->frame().height(), names->praiseLabel->sizeThatFits({names->praiseLabel->frame().width(), 1e9}).height);
}

TEST_F(MomentDetailTest, FivePhotosMakeTwoRowsOfTilesAndATapOpensTheBrowserAtThatPhoto)
{
    platform::Json photos = platform::Json::array();
    for (int i = 1; i <= 5; ++i)
        photos.push_back("moment-photo-" + std::to_string(i));
    const auto id = addMoment({{"images", photos}});
    open(id);
    auto cell = momentCell();
    const double side = vq::ClassNewsModel::gridSide();
    // Five tiles at three to a row fill two rows, with a gap of 6 between them.
    EXPECT_EQ(cell->nineImageView->frame().height(), std::floor(2 * side + 6));
    ASSERT_EQ(cell->nineImageView->subviews().size(), 6u);
    // The first subview is not one of the five tiles, so index 5 is the fifth photo. It lies
    // second in the second row, one side and one gap from both edges.
    EXPECT_EQ(cell->nineImageView->subviews()[5]->frame().origin, (platform::Point{side + 6, side + 6}));
    EXPECT_EQ(cell->toolBarView->frame().minY(), cell->nineImageView->frame().maxY() + 10);

    // Subview 3 is the third photo, which the browser counts from zero as index 2.
    auto tile = cell->nineImageView->subviews()[3];
    auto tap = std::dynamic_pointer_cast<vq::YMTapGestureRecongnizer>(tile->gestureRecognizers().front());
    ASSERT_TRUE(tap);
    cell->tapImageView(*tap);
    tester->pumpUntilIdle();
    std::shared_ptr<vq::QXPhotoBrowser> browser;
    // The browser is looked for among the children of the window's root controller, not among
    // presented screens.
    for (const auto& child : platform::ui::Application::sharedApplication().keyWindow()->rootViewController()->children())
        if (auto shown = std::dynamic_pointer_cast<vq::QXPhotoBrowser>(child))
            browser = shown;
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentPhotoIndex(), 2u);
    ASSERT_EQ(browser->photos().size(), 5u);
    EXPECT_EQ(browser->photos()[2]->imageMd5(), "moment-photo-3");
    EXPECT_EQ(browser->photos()[2]->srcImageView(), tile);
    EXPECT_FALSE(browser->photos()[2]->label());
}

TEST_F(MomentDetailTest, ASinglePhotoTakesItsShapeWithoutReloadingForEver)
{
    const auto id = addMoment({{"images", platform::Json::array({"moment-photo-1"})}});
    open(id);
    // The width can follow the photo's shape only after the image has arrived, so the test waits
    // for it.
    ASSERT_TRUE(loop().runUntil([&] { return momentCell()->bigImageView->frame().width() == 135; }));
    tester->pumpUntilIdle();
    // Counted after the layout has settled. A reload that asks for the photo again and so causes
    // another reload would raise this number.
    const auto asked = sent("/zimg/moment-photo-1");
    // Settled: the area has the photo's height and more turns of the loop fetch nothing.
    loop().runUntilIdle(5);
    tester->pumpUntilIdle();
    auto cell = momentCell();
    // At 135 wide and 180 high the photo keeps a shape of 3 to 4. The model must hold the same
    // 180, as the row height is worked out from it.
    EXPECT_EQ(cell->nineImageView->frame().height(), 180);
    EXPECT_EQ(detail->celllIst().front()->showImageHeight, 180);
    EXPECT_EQ(sent("/zimg/moment-photo-1"), asked);
}

}

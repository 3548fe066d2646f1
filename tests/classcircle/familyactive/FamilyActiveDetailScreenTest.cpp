/*
 * Opens the family activity detail screen in a simulated window over a stub server and checks what
 * it shows, sends and keeps. A screen is opened either with a record, whose rows can show at once,
 * or with an id, which leaves it empty until the detail request answers. Most tests wait for that
 * first request before touching a row, because its reply can rebuild the table. Deletions and
 * hand-ins are then judged by the request log together with the rows, the footer and the overlays.
 * Some tests hold replies or background workers back to look at the moments in between.
 */
#include "tests/classcircle/familyactive/FamilyActiveScreenFixture.h"

#include "classcircle/familyactive/FamilyActiveTitleTableViewCell.h"
#include "classcircle/familyactive/FamilyHomeWorksTableViewCell.h"
#include "classcircle/familyactive/FinishingTableViewCell.h"
#include "classcircle/familyactive/HomeworkTableFooter.h"
#include "platform/render/ViewRenderer.h"
#include "kit/BaseWebViewController.h"
#include "kit/DateExtension.h"
#include "kit/QXPhotoBrowser.h"
#include "platform/foundation/FileUtil.h"
#include "tests/support/HeldDecodeQueue.h"
#include "tests/support/OrientedPhoto.h"
#include "tests/support/PhonePhoto.h"

using platform::ui::IndexPath;

namespace {

constexpr const char* kFamilyDetailPath = "/vq/familyactivities/view";
constexpr const char* kFamilyHomeworkPath = "/vq/familyactivities/homework";

}

class FamilyActiveDetailScreenTest : public vqtest::FamilyActiveScreenTest {
protected:
    // Passing false for settle returns without waiting for the screen to come to rest, which a
    // test needs when it has held back the detail reply. The title is set here because the caller
    // who has the record also knows its date.
    std::shared_ptr<vq::FamilyActiveDetailTableViewController> openWithRecord(const vq::FamilyActiveModel& record,
                                                                              bool settle = true)
    {
        return openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
            [&](vq::FamilyActiveDetailTableViewController& detail) {
                detail.setModel(record);
                detail.setTitle(vq::getYMDFromTimestamp(record.updated_at.value_or(""), false));
            }, settle);
    }

    std::shared_ptr<vq::FamilyActiveDetailTableViewController> openWithId(const std::string& id)
    {
        return openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
            [&](vq::FamilyActiveDetailTableViewController& detail) { detail.setActivity_id(id); });
    }

    // Takes the entry from a freshly requested first page, so an id further back is reported as a
    // failure. The empty entry returned then just lets the calling test run on to its end.
    vq::FamilyActiveModel fixtureEntry(const std::string& id)
    {
        for (const auto& entry : listPage(cursors(std::nullopt, std::nullopt)))
            if (entry._id == id)
                return entry;
        ADD_FAILURE() << id;
        return {};
    }

    // Scrolls first so that the row is on screen and has a cell. The answer is null when the row
    // holds another kind of cell, which makes it a check of the row's type as well.
    template <class Cell>
    std::shared_ptr<Cell> cellAt(vq::FamilyActiveDetailTableViewController& detail, int row)
    {
        tester->scrollToRow(detail.tableView(), IndexPath::forRow(row, 0));
        return std::dynamic_pointer_cast<Cell>(detail.tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }

    // The detail of "fa-1011", loaded, with the delete control of the parent's homework tapped.
    std::shared_ptr<vq::FamilyActiveDetailTableViewController> askToDeleteTheHomework()
    {
        auto detail = openWithRecord(fixtureEntry("fa-1011"));
        EXPECT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
        auto work = cellAt<vq::FamilyHomeWorksTableViewCell>(*detail, 2);
        // EXPECT is used because an ASSERT cannot return from a function that has a result.
        // Callers therefore look at HasFailure() before they go on.
        EXPECT_TRUE(work && tester->tap(work->deleteBut()));
        tester->pumpUntilIdle();
        return detail;
    }
};

TEST_F(FamilyActiveDetailScreenTest, OpenedWithARecordItsRowsShowBeforeTheServerAnswers)
{
    auto record = fixtureEntry("fa-1011");
    // Held before the screen opens, so that everything seen below can come from the record alone.
    holdReplies(kFamilyDetailPath);
    auto detail = openWithRecord(record, false);
    ASSERT_TRUE(detail);
    // Three rows: the activity, the finish button and the one homework.
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(tester->shows("本期活动"));
    EXPECT_TRUE(tester->shows("李小明"));
    EXPECT_TRUE(tester->shows("已完成"));
    EXPECT_TRUE(tester->shows("再发一次"));
    EXPECT_EQ(tester->navigationTitle(), vq::getYMDFromTimestamp(record.updated_at.value_or(""), false));
    // Lets the held request answer, and the wait below sees the refresh end before the test leaves
    // the screen.
    stub().clearForcedReply(kFamilyDetailPath);
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) >= 1 && !detail->header()->isRefreshing(); }));
}

TEST_F(FamilyActiveDetailScreenTest, OpenedWithAnIdItLoadsAndTitlesItselfWithTheDate)
{
    auto detail = openWithId("fa-1009");
    ASSERT_TRUE(settleUntil([&] { return !detail->familyActiveFrame().empty(); }));
    // The screen was given nothing but the id, so the request has to carry it.
    EXPECT_EQ(stub().requestLog().last(kFamilyDetailPath)->queryValue("activity_id"), "fa-1009");
    EXPECT_EQ(detail->homeWorks().size(), 1u);
    EXPECT_EQ(detail->title(), vq::getYMDFromTimestamp(detail->model()->updated_at.value_or(""), false));
    EXPECT_TRUE(tester->shows("认识秋天的树叶"));
}

TEST_F(FamilyActiveDetailScreenTest, OpenedWithAnIdWhoseLoadFailsShowsAnEmptyTableAndNoMessage)
{
    stub().forceReply(kFamilyDetailPath, forced("busy", 500, "text/plain"));
    auto detail = openWithId("fa-1009");
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    // The result is not used: the check below looks at the title again and prints the actual text
    // if it never arrived.
    settleUntil([&] { return detail->title() == "家庭活动详情页"; });
    EXPECT_EQ(detail->title(), "家庭活动详情页");
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(tester->findType<platform::ui::ProgressHUD>());
}

TEST_F(FamilyActiveDetailScreenTest, AnActivityTheServerNoLongerHasSaysItIsGoneInsteadOfStayingBlank)
{
    struct Case {
        const char* name;
        // Without a value the stub answers by itself, and it knows no activity "fa-9999".
        std::optional<vq::server::ForcedReply> reply;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"the server's own refusal", std::nullopt, "该活动已不存在"},
        {"a success without the activity", forced(R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0"})"),
            "该活动已不存在"},
        {"a busy server", forced("busy", 500, "text/plain"), "网络繁忙，请稍候重试!"},
    };
    for (const auto& c : cases) {
        if (c.reply)
            stub().forceReply(kFamilyDetailPath, *c.reply);
        // The first two replies mean that the activity is gone, while a busy server says nothing
        // about that and gets its own text. In all three cases the empty homework footer must stay
        // away, since there is no activity to hand in for.
        auto detail = openWithId("fa-9999");
        ASSERT_TRUE(settleUntil([&] { return tester->shows(c.shown); })) << c.name;
        EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 0) << c.name;
        EXPECT_FALSE(tester->shows("还没有提交作业，快去完成吧")) << c.name;
        // The forced reply has to go before the reload below, or fa-1009 would meet the same
        // failure.
        stub().clearForcedReply(kFamilyDetailPath);

        // A pull-down that finds the activity shows it in place of the text.
        detail->setActivity_id("fa-1009");
        detail->getData();
        ASSERT_TRUE(settleUntil([&] { return !detail->familyActiveFrame().empty(); })) << c.name;
        EXPECT_FALSE(tester->shows(c.shown)) << c.name;
        EXPECT_TRUE(tester->shows("认识秋天的树叶")) << c.name;
        // The next case starts again from the root, without this screen and its text in the
        // window.
        mine->navigationController()->popToRootViewController(false);
        tester->pumpUntilIdle();
    }
}

TEST_F(FamilyActiveDetailScreenTest, WithoutHomeworkTheFinishButtonAsksAndTheEmptyFooterShows)
{
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    // Row 1 holds the finish button. Its caption depends on the homework: this one without any,
    // and "再发一次" once there is one.
    auto finishing = cellAt<vq::FinishingTableViewCell>(*detail, 1);
    ASSERT_TRUE(finishing);
    EXPECT_EQ(finishing->finishBtn()->currentTitle(), "马上完成");
    EXPECT_TRUE(std::dynamic_pointer_cast<vq::HomeworkTableFooter>(detail->tableView()->tableFooterView()));
    EXPECT_EQ(detail->tableView()->rectForRow(IndexPath::forRow(1, 0)).height(), 45);
}

TEST_F(FamilyActiveDetailScreenTest, DeletingTheLastHomeworkBringsBackTheFinishButtonAndTheFooter)
{
    auto detail = askToDeleteTheHomework();
    // The helper's checks do not stop this test, so a failed step in it has to end the test here.
    if (HasFailure())
        return;
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "确定要删除？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    ASSERT_TRUE(settleUntil([&] { return detail->homeWorks().empty(); }));
    const auto sent = stub().requestLog().last(kFamilyHomeworkPath);
    EXPECT_EQ(sent->method, "DELETE");
    EXPECT_EQ(sent->queryValue("homework_id"), "hw-1");
    // Still the one request from opening the screen: the homework leaves the list without loading
    // the detail again.
    EXPECT_EQ(requests(kFamilyDetailPath), 1u);
    auto finishing = cellAt<vq::FinishingTableViewCell>(*detail, 1);
    ASSERT_TRUE(finishing);
    EXPECT_EQ(finishing->finishBtn()->currentTitle(), "马上完成");
    EXPECT_TRUE(std::dynamic_pointer_cast<vq::HomeworkTableFooter>(detail->tableView()->tableFooterView()));
    // One row fewer than the three there were, since the deleted homework had a row of its own.
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(FamilyActiveDetailScreenTest, AnsweringCancelToTheDeleteQuestionSendsNothingAndKeepsTheHomework)
{
    auto detail = askToDeleteTheHomework();
    if (HasFailure())
        return;
    // The question must be up before it is answered, otherwise the missing request below would
    // prove nothing.
    ASSERT_TRUE(tester->alert());
    ASSERT_TRUE(tester->tapAlertButton("取消"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(requests(kFamilyHomeworkPath), 0u);
    // Nothing was sent, so no progress or result overlay may appear either.
    EXPECT_FALSE(overlay());
    ASSERT_EQ(detail->homeWorks().size(), 1u);
    EXPECT_EQ(detail->homeWorks()[0]._id, "hw-1");
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_TRUE(cellAt<vq::FamilyHomeWorksTableViewCell>(*detail, 2));
    EXPECT_TRUE(tester->shows("再发一次"));
}

TEST_F(FamilyActiveDetailScreenTest, ARefusedDeletionKeepsTheRow)
{
    vq::server::ForcedReply refused;
    refused.body = R"({"return_code":"1","error_code":"30100003","error_msg":"只能删除自己家庭提交的作业","des_expired":"0"})";
    stub().forceReply(kFamilyHomeworkPath, refused);
    auto detail = openWithRecord(fixtureEntry("fa-1011"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    // Called directly, past the question, because this test is about the server's refusal. The
    // homework has to stay in the list until a deletion succeeds.
    detail->deleteCellModel(detail->homeWorks()[0]);
    ASSERT_TRUE(settleUntil([&] { return tester->shows("删除失败"); }));
    EXPECT_EQ(detail->homeWorks().size(), 1u);
}

TEST_F(FamilyActiveDetailScreenTest, TheSyncSwitchIsSentInverted)
{
    // The photo has to be in the album before the picker opens, as the picker is told to take
    // everything there.
    addAlbumPhoto(0.6);
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    auto finishing = cellAt<vq::FinishingTableViewCell>(*detail, 1);
    ASSERT_TRUE(finishing);
    // Syncing is on at first. One tap selects the button, which turns syncing off, and the request
    // then carries "1". Tapped again after the reload, syncing is on and "0" is sent.
    EXPECT_TRUE(detail->isSyncToClass());
    ASSERT_TRUE(tester->tap(finishing->synClassBtn()));
    EXPECT_FALSE(detail->isSyncToClass());
    EXPECT_TRUE(finishing->synClassBtn()->isSelected());
    ASSERT_TRUE(tester->tap(finishing->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyHomeworkPath) == 1; }));
    EXPECT_EQ((*platform::json::parse(stub().requestLog().last(kFamilyHomeworkPath)->body))["sync_to_moment"], "1");
    // The hand-in reloads the screen, which now shows the new homework.
    ASSERT_TRUE(settleUntil([&] { return detail->homeWorks().size() == 1u; }));
    // One request for opening the screen and one after the hand-in.
    EXPECT_EQ(requests(kFamilyDetailPath), 2u);
    // The success overlay goes after 0.75 s.
    tester->advance(1);
    tester->pumpUntilIdle();

    // The cell is looked up again for each tap, since the reload may have given the row another
    // one.
    ASSERT_TRUE(tester->tap(cellAt<vq::FinishingTableViewCell>(*detail, 1)->synClassBtn()));
    ASSERT_TRUE(tester->tap(cellAt<vq::FinishingTableViewCell>(*detail, 1)->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyHomeworkPath) == 2; }));
    EXPECT_EQ((*platform::json::parse(stub().requestLog().last(kFamilyHomeworkPath)->body))["sync_to_moment"], "0");
}

TEST_F(FamilyActiveDetailScreenTest, AFailedHandInSaysSoAndKeepsTheRows)
{
    addAlbumPhoto(0.6);
    // The upload fails before the PUT, so the hand-in itself never goes out and the screen has no
    // reason to load again.
    stub().forceReply("/upload", forced("busy", 500, "text/plain"));
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    ASSERT_TRUE(tester->tap(cellAt<vq::FinishingTableViewCell>(*detail, 1)->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] { return tester->shows("提交失败，再试一次！"); }));
    EXPECT_EQ(requests(kFamilyHomeworkPath), 0u);
    EXPECT_EQ(requests(kFamilyDetailPath), 1u);
}

// The hand-in's overlay takes no touches: back answers in the next turn while the server has not
// answered yet and while "已提交成功" still shows, and the hand-in arrives either way.
TEST_F(FamilyActiveDetailScreenTest, BackAnswersAtOnceWhileAHandInIsSubmittedAndOnceItIs)
{
    struct Row {
        const char* name;
        // Whether the hand-in's reply is held back, which decides the overlay that is showing when
        // back is tapped.
        bool serverHolds;
        const char* overlay;
    };
    // The held answer last: a screen opened after it would wait for it to settle.
    for (const Row& row : {Row{"once submitted", false, "已提交成功"}, Row{"while submitted", true, "正在提交"}}) {
        // The log keeps the requests of the earlier row, so this row is measured against the count
        // it started with.
        const auto before = requests(kFamilyHomeworkPath);
        if (row.serverHolds)
            holdReplies(kFamilyHomeworkPath);
        auto detail = openWithRecord(fixtureEntry("fa-1012"));
        ASSERT_TRUE(loop().runUntil([&] { return requests(kFamilyDetailPath) > 0 && detail->tableView()->numberOfRowsInSection(0) > 0; }));
        tester->pump();
        // Sent without the picker, with a ready picture and no album asset.
        detail->sendHomeworkWithAssets({vq::PublishMedia{photo(0.3), std::nullopt}});
        // Each look at the condition also pumps the window, so that the overlay can come up while
        // the loop runs.
        ASSERT_TRUE(loop().runUntil([&] {
            tester->pump();
            return requests(kFamilyHomeworkPath) > before && tester->shows(row.overlay);
        })) << row.name;

        ASSERT_TRUE(tester->tapBack()) << row.name << ": the back button is within a finger's reach";
        tester->pump();
        EXPECT_EQ(tester->topController(), mine) << row.name;
        // Drops the test's own reference, so the hand-in has to finish without the test keeping
        // the screen alive.
        detail.reset();
        // Skipped for the held reply, since the window would not become idle while that request is
        // open.
        if (!row.serverHolds)
            tester->pumpUntilIdle();
        // Two seconds outlast the success overlay. A hand-in sent again after leaving would raise
        // the count to before + 2.
        tester->advance(2);
        EXPECT_EQ(requests(kFamilyHomeworkPath), before + 1) << row.name << ": handed in once";
    }
}

TEST_F(FamilyActiveDetailScreenTest, ADeletedAlbumPhotoStopsTheHandInWithItsAlert)
{
    // An album asset without a picture, under an id that was never put in the album.
    vq::PublishMedia gone;
    gone.asset = platform::PhotoAsset{"gone", "IMG_9.JPG", platform::Date::now(), std::nullopt};
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    // One good photo and one deleted: the whole hand-in stops before the first upload, so the good
    // photo is not sent alone.
    detail->sendHomeworkWithAssets({vq::PublishMedia{photo(0.2), std::nullopt}, gone});
    tester->pumpUntilIdle();
    const auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "发布照片中包含已被删除的照片。提交失败，再试一次！");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确认"}));
    EXPECT_EQ(requests("/upload"), 0u);
}

TEST_F(FamilyActiveDetailScreenTest, NinePhonePhotosArePreparedWhileTheScreenPaintsThenHandedInOnce)
{
    // Reducing and encoding nine phone photos takes seconds: the screen keeps painting meanwhile.
    const std::string bytes = vqtest::phonePhotoJpeg();
    const auto phonePhoto = platform::Image::decode(
        std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(phonePhoto);
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));

    // Occupies the background workers so that the preparation cannot begin. Waiting until all of
    // them are taken matters: a free one could prepare photos while the frames below are painted.
    vqtest::HeldDecodeQueue preparing;
    ASSERT_TRUE(loop().runUntil([&] { return preparing.allTaken(); }));
    detail->sendHomeworkWithAssets(std::vector<vq::PublishMedia>(9, vq::PublishMedia{phonePhoto, std::nullopt}));
    // Four frames must be painted with the preparation still waiting. If the photos were prepared
    // on this thread instead, uploads could already be logged by then.
    for (int frame = 0; frame < 4; ++frame) {
        tester->pump();
        ASSERT_TRUE(platform::ViewRenderer::render(tester->window())) << "frame " << frame << " painted";
        EXPECT_EQ(requests("/upload"), 0u) << "frame " << frame;
    }

    preparing.release();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyHomeworkPath) == 1; }));
    EXPECT_EQ(requests("/upload"), 9u);
    // Each photo reduced and measured as the hand-in always did.
    const auto expected = vq::HomeworkHandIn::transfomToImage({vq::PublishMedia{phonePhoto, std::nullopt}}, detail);
    ASSERT_TRUE(expected);
    const std::string sent = stub().requestLog().last(kFamilyHomeworkPath)->body;
    // Searched as plain text in the body, so it depends on imageLength following imageWidth
    // directly, with no spaces between.
    const std::string measured = "\"imageWidth\":\"" + *expected->front().imageWidth + "\",\"imageLength\":\""
        + *expected->front().imageLength + "\"";
    std::size_t photos = 0;
    // Each search starts one character after the last match, so the count ends at nine when every
    // photo carries these measures.
    for (auto at = sent.find(measured); at != std::string::npos; at = sent.find(measured, at + 1))
        ++photos;
    EXPECT_EQ(photos, 9u) << sent;
}

TEST_F(FamilyActiveDetailScreenTest, LeavingWhileThePhonePhotosArePreparedStillHandsThemInAndTheScreenShowsItOnReturn)
{
    // Two phone photos stored as a phone held upright stores them, picked from the album.
    ASSERT_TRUE(platform::files::makeFolders(album->albumPath()));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(platform::files::writeAtomically(album->albumPath() / ("IMG_" + std::to_string(i) + ".JPG"), vqtest::orientedPhotoJpeg(6)));
    std::vector<vq::PublishMedia> picks;
    // Each pick pairs the picture, loaded at the size the picker uses, with its asset.
    for (const auto& asset : album->assets())
        picks.push_back({album->image(asset, platform::PhotoLibrary::pickTarget()), asset});
    ASSERT_EQ(picks.size(), 2u);
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    // The activity starts without homework, so the one found at the end must come from this
    // hand-in.
    ASSERT_TRUE(detail->homeWorks().empty());

    // The records wait for the held workers while the parent goes back.
    vqtest::HeldDecodeQueue preparing;
    ASSERT_TRUE(loop().runUntil([&] { return preparing.allTaken(); }));
    detail->sendHomeworkWithAssets(picks);
    tester->pump();
    // Leaves without animation while the workers are still held. With the test's reference dropped
    // below, the hand-in has to carry on with the screen gone from the stack.
    detail->navigationController()->popViewController(false);
    tester->pump();
    detail.reset();
    EXPECT_EQ(requests(kFamilyHomeworkPath), 0u);

    preparing.release();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyHomeworkPath) == 1; }));
    EXPECT_EQ(requests("/upload"), 2u);
    // The measures travel as texts and are turned into numbers below. One that is missing reads as
    // 0, and with both missing 0 < 0 fails, so absent measures are noticed too.
    const auto sent = platform::json::parse(stub().requestLog().last(kFamilyHomeworkPath)->body);
    ASSERT_TRUE(sent);
    ASSERT_TRUE((*sent)["images"].is_array());
    EXPECT_EQ((*sent)["images"].size(), 2u);
    // Upright: a phone photo taken standing measures taller than wide.
    for (const auto& image : (*sent)["images"])
        EXPECT_LT(std::stod(image.value("imageWidth", "0")), std::stod(image.value("imageLength", "0"))) << image.dump();

    // A new screen with a newly requested record, so the homework it shows comes from the server
    // and not from the screen that was left.
    auto back = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return !back->homeWorks().empty(); }));
    EXPECT_EQ(back->homeWorks().size(), 1u);
}

TEST_F(FamilyActiveDetailScreenTest, TheCourseLinkOpensItsPage)
{
    auto detail = openWithRecord(fixtureEntry("fa-1012"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    auto title = cellAt<vq::FamilyActiveTitleTableViewCell>(*detail, 0);
    ASSERT_TRUE(title);
    ASSERT_TRUE(tester->tap(title->courseBtn()));
    tester->pumpUntilIdle();
    auto page = std::dynamic_pointer_cast<vq::BaseWebViewController>(tester->topController());
    ASSERT_TRUE(page);
    // The page opens with a source flag added to the course's address.
    EXPECT_EQ(page->urlString(), stub().url("/pages/course-moon.html") + "?source_flag=mobile_fav");
    EXPECT_EQ(page->title(), "月亮的秘密");
}

TEST_F(FamilyActiveDetailScreenTest, TappingTheThirdThumbnailOpensTheBrowserOnTheThirdPhoto)
{
    auto detail = openWithRecord(fixtureEntry("fa-1009"));
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyDetailPath) == 1; }));
    auto work = cellAt<vq::FamilyHomeWorksTableViewCell>(*detail, 2);
    ASSERT_TRUE(work);
    ASSERT_EQ(work->photosView()->thumbnails().size(), 5u);
    ASSERT_TRUE(tester->tap(work->photosView()->thumbnails()[2]));
    tester->pumpUntilIdle();
    // The browser is looked for among the root controller's children instead of at the top of the
    // navigation stack.
    std::shared_ptr<vq::QXPhotoBrowser> shown;
    for (const auto& child : tester->window().rootViewController()->children())
        if (auto candidate = std::dynamic_pointer_cast<vq::QXPhotoBrowser>(child))
            shown = candidate;
    ASSERT_TRUE(shown);
    // Indexes count from zero, so the third thumbnail is photo 2 of the five. Its address must
    // also match the one behind that thumbnail, which would expose a shifted list.
    EXPECT_EQ(shown->currentPhotoIndex(), 2u);
    ASSERT_EQ(shown->photos().size(), 5u);
    EXPECT_EQ(shown->photos()[2]->url(), work->photosView()->imageArr()[2]);
    EXPECT_FALSE(shown->photos()[2]->label());
}

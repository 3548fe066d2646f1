/*
 * Drives the family activity list as a parent would, with the server replaced by a stub whose
 * replies can be held, forced or released. A test opens the list, scrolls, taps or pulls, runs the
 * loop until a condition holds, then checks the rows, the overlays and the requests the stub
 * logged. Ten rows make up the first page, and several tests rely on their order. Request counts
 * are taken before an action, so that the wait after it ends on the new request and not on an
 * earlier one.
 */
#include "tests/classcircle/familyactive/FamilyActiveScreenFixture.h"

#include "classcircle/familyactive/FamilyActiveTableViewCell.h"
#include "classcircle/familyactive/FamilySourceTableViewCell.h"
#include "core/config/RightManagement.h"
#include "core/push/DBBusinessUtil.h"
#include "kit/DateExtension.h"
#include "kit/BaseWebViewController.h"

#include <algorithm>
#include <optional>

using platform::ui::IndexPath;

namespace {

constexpr const char* kFamilyListPath = "/vq/familyactivities";
// Return code 0 with an empty data array is a success without rows, which leads to a different
// empty state than the 500 replies used for a failed load.
constexpr const char* kFamilyEmptyPage = R"({"return_code":"0","error_code":"","error_msg":"","des_expired":"0","data":[]})";

}

class FamilyActiveListScreenTest : public vqtest::FamilyActiveScreenTest {
protected:
    // Puts the server's first page in the cache, as an earlier visit would have.
    void cacheFirstPage()
    {
        listPage(cursors(std::nullopt, std::nullopt));
        // Dropping the logged request keeps the one that filled the cache from being mistaken for
        // a request made by the list under test.
        stub().requestLog().clear();
    }

    std::vector<std::string> shownIds(const vq::FamilyActiveTableViewController& list)
    {
        return ids(list.familyActiveData());
    }

    // The row is scrolled into view first because a table hands out cells for visible rows. A row
    // of another type fails the cast and gives null, so callers check the result before using it.
    std::shared_ptr<vq::FamilyActiveTableViewCell> activityCell(vq::FamilyActiveTableViewController& list, int row)
    {
        tester->scrollToRow(list.tableView(), IndexPath::forRow(row, 0));
        return std::dynamic_pointer_cast<vq::FamilyActiveTableViewCell>(list.tableView()->cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
};

TEST_F(FamilyActiveListScreenTest, CachedRowsShowBeforeAnyReplyThenTheFirstPageReplacesThem)
{
    cacheFirstPage();
    // With the reply held, whatever the list shows next can come from the cache alone, which is
    // what the following checks need.
    holdReplies(kFamilyListPath);
    auto list = openList(false);
    ASSERT_TRUE(list);
    EXPECT_EQ(tester->navigationTitle(), "家庭活动");
    EXPECT_EQ(shownIds(*list).front(), "fa-1012");
    EXPECT_EQ(shownIds(*list).size(), 10u);
    EXPECT_TRUE(tester->shows("本期活动"));
    // Rows are shown: no waiting overlay over them.
    EXPECT_FALSE(overlay());
    // Replaced, not lifted first: a held request let go in between would take the fixture's rows.
    stub().forceReply(kFamilyListPath, forced(R"({"return_code":"0","data":[{"_id":"fa-3000","type":"1","updated_at":"1"}]})"));
    list->viewWillAppear(false);
    // Ten cached rows shrink to one, so the first page takes the place of the cache. A pull-down
    // differs: it merges its page into the rows already shown.
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 1u; }));
    EXPECT_EQ(shownIds(*list).front(), "fa-3000");
}

// A photo viewer may leave the status bar hidden: the bar moves up to the top and the list with
// it, no gap between them, the refresh header still hidden under the bar above the first row.
TEST_F(FamilyActiveListScreenTest, WithTheStatusBarHiddenTheListMovesUpWithTheBar)
{
    // Bar, cell and header live in different parent views, so their rectangles are converted to
    // window coordinates before they are compared.
    const auto inWindow = [](const platform::ui::View& view) { return view.convertRect(view.bounds(), nullptr); };
    // The first pass, with the status bar shown, fills these two; the second is compared with
    // them. They start empty so that a measured gap of 0 would still count as a value.
    std::optional<double> shownGap;
    std::optional<double> shownHeaderBottom;
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "status bar hidden" : "status bar shown");
        platform::ui::Application::sharedApplication().setStatusBarHidden(hidden);
        auto list = openList();
        ASSERT_TRUE(list);
        const double barBottom = inWindow(*list->navigationController()->navigationBar()).maxY();
        // The navigation bar is 44 points high and the status bar adds 20 above it when shown,
        // giving 64. The first row should then start at 69, or at 49 when the status bar is
        // hidden.
        EXPECT_EQ(barBottom, hidden ? 44 : 64);
        const auto cell = list->tableView()->cellForRowAtIndexPath(IndexPath::forRow(0, 0));
        ASSERT_TRUE(cell);
        const double gap = inWindow(*cell).minY() - barBottom;
        EXPECT_EQ(gap, 5) << "the rows start 5 points below the bar, which the list leaves room for once";
        if (!shownGap)
            shownGap = gap;
        EXPECT_EQ(gap, *shownGap) << "the first row keeps its place below the bar";
        const auto header = tester->find("下拉可以刷新");
        ASSERT_TRUE(header);
        // Taking the bar's bottom away makes the two passes comparable, since the bar itself moves
        // by 20 points between them.
        const double headerBottom = inWindow(*header).maxY() - barBottom;
        if (!shownHeaderBottom)
            shownHeaderBottom = headerBottom;
        EXPECT_EQ(headerBottom, *shownHeaderBottom) << "the refresh header stays where the bar hides it";
        // The list is popped before the next pass so that the next one is opened and laid out
        // afresh under the other status bar setting.
        list->navigationController()->popViewController(false);
        tester->pumpUntilIdle();
    }
}

TEST_F(FamilyActiveListScreenTest, AnEmptyCacheAndAnEmptyServerShowTheWaitingOverlayThenTheEmptyState)
{
    holdReplies(kFamilyListPath);
    auto list = openList(false);
    ASSERT_TRUE(list);
    EXPECT_TRUE(tester->shows("正在加载……"));
    stub().forceReply(kFamilyListPath, forced(kFamilyEmptyPage));
    list->viewWillAppear(false);
    // The empty view does not exist until it is needed, so the pointer is tested before its
    // visibility.
    ASSERT_TRUE(settleUntil([&] { return list->emptyDataSetView() && list->emptyDataSetView()->isVisible(); }));
    EXPECT_TRUE(tester->shows("还没有收到家庭活动哦！"));
    // An empty but successful answer offers no button, whereas the failed load tested further down
    // shows one for reloading.
    EXPECT_TRUE(list->emptyDataSetView()->button()->isHidden());
    EXPECT_FALSE(tester->shows("正在加载……"));
}

TEST_F(FamilyActiveListScreenTest, BackWorksWhileTheFirstLoadWaitsAndTakesTheOverlayAlong)
{
    holdReplies(kFamilyListPath);
    auto list = openList(false);
    ASSERT_TRUE(list);
    tester->pump();
    ASSERT_TRUE(tester->shows("正在加载……"));
    // The server does not answer; the parent goes back.
    ASSERT_TRUE(tester->tapBack());
    tester->pump();
    // The clock is moved on before looking again, so that an overlay which outlives its list, or
    // comes up late over the previous screen, would be caught.
    tester->advance(1);
    EXPECT_EQ(tester->navigationTitle(), "我的");
    EXPECT_FALSE(tester->shows("正在加载……"));
    EXPECT_FALSE(overlay());
}

TEST_F(FamilyActiveListScreenTest, OfflineWithCachedRowsKeepsThemAndSaysTheLoadFailed)
{
    cacheFirstPage();
    stub().forceReply(kFamilyListPath, forced("busy", 500, "text/plain"));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return tester->shows("加载失败!"); }));
    EXPECT_EQ(shownIds(*list).size(), 10u);
    // The empty view is not merely hidden but was never created, since the cached rows remained on
    // screen throughout the failed load.
    EXPECT_FALSE(list->emptyDataSetView());
}

TEST_F(FamilyActiveListScreenTest, OfflineWithAnEmptyCacheOffersToReloadByPullDown)
{
    stub().forceReply(kFamilyListPath, forced("busy", 500, "text/plain"));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return list->emptyDataSetView() && list->emptyDataSetView()->isVisible(); }));
    EXPECT_TRUE(tester->shows("网络不给力哦！"));
    EXPECT_TRUE(tester->shows("请稍候再试"));
    ASSERT_TRUE(tester->shows("重新加载"));
    // The stub has to answer normally again before the button is tapped, or the reload would meet
    // the same 500.
    stub().clearForcedReply(kFamilyListPath);
    const auto before = requests(kFamilyListPath);
    ASSERT_TRUE(tester->tap("重新加载"));
    // Seeing the new request is not enough, as its reply may still be on the way. The header stops
    // refreshing once the load has ended, and after that the rows can be checked.
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before && !list->header()->isRefreshing(); }));
    const auto sent = stub().requestLog().last(kFamilyListPath);
    // With no rows to take a position from, the reload still sends max_pos, but empty. A load more
    // leaves the parameter out altogether.
    EXPECT_EQ(sent->queryValue("max_pos"), "");
    EXPECT_EQ(shownIds(*list).size(), 10u);
    EXPECT_FALSE(list->emptyDataSetView()->isVisible());
}

TEST_F(FamilyActiveListScreenTest, APullDownMergesTheNewPageOnTopWithoutDoubles)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    // One entry is already on show and one is new, so 10 + 2 must give 11 rows. The known one
    // carries changed content, which tells a real replacement from a skipped duplicate.
    stub().forceReply(kFamilyListPath, forced(R"({"return_code":"0","data":[
        {"_id":"fa-1005","type":"1","content":"改过的活动","updated_at":"1765700000000","homeworks":[]},
        {"_id":"fa-2000","type":"1","content":"新的活动","updated_at":"1765690000000"}]})"));
    const auto before = requests(kFamilyListPath);
    list->header()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before && !list->header()->isRefreshing(); }));
    EXPECT_EQ(stub().requestLog().last(kFamilyListPath)->queryValue("max_pos"), "1765526400000");
    const auto shown = shownIds(*list);
    ASSERT_EQ(shown.size(), 11u);
    // The known entry moves up from its old place to the position it has in the new page, and the
    // previous first row follows after the whole page.
    EXPECT_EQ(shown[0], "fa-1005");
    EXPECT_EQ(shown[1], "fa-2000");
    EXPECT_EQ(shown[2], "fa-1012");
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "fa-1005"), 1);
    EXPECT_EQ(list->familyActiveData()[0].content, "改过的活动");
    // Models and layout frames are kept in two parallel lists. A merge that updated one without
    // the other would give rows the wrong heights.
    EXPECT_EQ(list->familyActiveFrame().size(), shown.size());
}

TEST_F(FamilyActiveListScreenTest, LoadMoreAppendsOlderEntriesThenStopsUntilTheNextAppearance)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto before = requests(kFamilyListPath);
    list->footer()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before && !list->footer()->isRefreshing(); }));
    // Index 9 was the last row when the request went out. Older entries are appended behind it, so
    // it can still be read here after the load has finished.
    EXPECT_EQ(stub().requestLog().last(kFamilyListPath)->queryValue("min_pos"), list->familyActiveData()[9].updated_at);
    EXPECT_FALSE(stub().requestLog().last(kFamilyListPath)->queryValue("max_pos"));
    EXPECT_EQ(shownIds(*list).size(), 12u);

    before = requests(kFamilyListPath);
    // The first load more brought two rows, for 12 in total. This one finds nothing older, and the
    // footer must say so instead of returning to idle.
    list->footer()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before; }));
    settleUntil([&] { return list->footer()->state() == platform::ui::RefreshComponent::State::NoMoreData; });
    EXPECT_EQ(list->footer()->state(), platform::ui::RefreshComponent::State::NoMoreData);
    // Appearing again puts the footer back to idle straight away; no loop runs between this call
    // and the check, so the change cannot be waiting for a reply.
    list->viewWillAppear(false);
    EXPECT_EQ(list->footer()->state(), platform::ui::RefreshComponent::State::Idle);
}

TEST_F(FamilyActiveListScreenTest, AFailedLoadMoreKeepsTheRowsSaysSoAndLetsTheParentTryAgain)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    const auto shown = shownIds(*list);
    stub().forceReply(kFamilyListPath, forced("busy", 500, "text/plain"));
    auto before = requests(kFamilyListPath);
    list->footer()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before && tester->shows("加载失败!"); }));
    EXPECT_EQ(shownIds(*list), shown);
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 10);
    EXPECT_FALSE(list->footer()->isHidden());
    // Idle, not NoMoreData: a failure says nothing about whether older entries exist, so the
    // footer has to stay usable.
    EXPECT_EQ(list->footer()->state(), platform::ui::RefreshComponent::State::Idle);

    // The footer still loads: the next pull-up appends the older page after the kept rows.
    stub().clearForcedReply(kFamilyListPath);
    before = requests(kFamilyListPath);
    list->footer()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before && !list->footer()->isRefreshing(); }));
    EXPECT_EQ(stub().requestLog().last(kFamilyListPath)->queryValue("min_pos"), list->familyActiveData()[9].updated_at);
    ASSERT_EQ(shownIds(*list).size(), 12u);
    // This form of std::equal reads ten elements from the second list without knowing its length,
    // so the size check above must come first. The temporary list lives until the end of the
    // statement, which keeps its iterator valid.
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), shownIds(*list).begin()));
}

TEST_F(FamilyActiveListScreenTest, ALoadMoreWithNothingShownHidesTheFooterAndSendsNoCursor)
{
    stub().forceReply(kFamilyListPath, forced(kFamilyEmptyPage));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return list->emptyDataSetView() != nullptr; }));
    const auto before = requests(kFamilyListPath);
    list->footer()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyListPath) > before; }));
    EXPECT_TRUE(list->footer()->isHidden());
    const auto sent = stub().requestLog().last(kFamilyListPath);
    // Without rows there is no oldest entry to continue from, so neither cursor is sent and the
    // request asks for the first page.
    EXPECT_FALSE(sent->queryValue("min_pos"));
    EXPECT_FALSE(sent->queryValue("max_pos"));

    // Rows that arrive later bring the footer back.
    stub().clearForcedReply(kFamilyListPath);
    // The pull-down has to wait for the footer to finish, because one begun while a load more is
    // running is skipped, as the next test shows.
    ASSERT_TRUE(settleUntil([&] { return !list->footer()->isRefreshing(); }));
    list->header()->beginRefreshing();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    EXPECT_FALSE(list->footer()->isHidden());
}

TEST_F(FamilyActiveListScreenTest, ASkippedPullDownOrLoadMoreEndsItsSpinnerAtOnce)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    holdReplies(kFamilyListPath);
    auto before = requests(kFamilyListPath);
    list->footer()->beginRefreshing();
    // The reply is held, so the wait ends as soon as the request is logged and leaves the load
    // more running for the next step.
    ASSERT_TRUE(loop().runUntil([&] { return requests(kFamilyListPath) > before; }));
    list->header()->beginRefreshing();
    // Checked without running the loop: the skipped pull-down must end its spinner inside the call
    // itself, while the footer's goes on.
    EXPECT_FALSE(list->header()->isRefreshing());
    EXPECT_TRUE(list->footer()->isRefreshing());
    stub().clearForcedReply(kFamilyListPath);
    ASSERT_TRUE(settleUntil([&] { return !list->footer()->isRefreshing(); }));
    // One request in total shows that the skipped pull-down was dropped and not queued to run
    // after the load more.
    EXPECT_EQ(requests(kFamilyListPath), before + 1);

    // The same again with the roles exchanged: now the pull-down holds the connection and the load
    // more is the one skipped.
    holdReplies(kFamilyListPath);
    before = requests(kFamilyListPath);
    list->header()->beginRefreshing();
    ASSERT_TRUE(loop().runUntil([&] { return requests(kFamilyListPath) > before; }));
    list->footer()->beginRefreshing();
    EXPECT_FALSE(list->footer()->isRefreshing());
    EXPECT_TRUE(list->header()->isRefreshing());
    stub().clearForcedReply(kFamilyListPath);
    ASSERT_TRUE(settleUntil([&] { return !list->header()->isRefreshing(); }));
    EXPECT_EQ(requests(kFamilyListPath), before + 1);
}

TEST_F(FamilyActiveListScreenTest, RowsByTypeWithAPlainRowForAnUnknownType)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto table = list->tableView();
    ASSERT_TRUE(activityCell(*list, 0));
    tester->scrollToRow(table, IndexPath::forRow(2, 0));
    auto course = std::dynamic_pointer_cast<vq::FamilySourceTableViewCell>(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0)));
    ASSERT_TRUE(course);
    EXPECT_EQ(course->courseLabel()->text(), "小手洗干净：七步洗手法");
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(2, 0)).height(), 160);
    tester->scrollToRow(table, IndexPath::forRow(5, 0));
    auto plain = std::dynamic_pointer_cast<vq::FamilySourceTableViewCell>(table->cellForRowAtIndexPath(IndexPath::forRow(5, 0)));
    ASSERT_TRUE(plain);
    // The plain row uses the same cell class as a course row, so the cast alone would not tell
    // them apart; the reuse identifier does.
    EXPECT_EQ(plain->reuseIdentifier(), vq::kCellFamilyActivePlain);
    EXPECT_TRUE(tester->shows("暂不支持的活动类型"));
    EXPECT_EQ(table->rectForRow(IndexPath::forRow(5, 0)).height(), 160);
}

TEST_F(FamilyActiveListScreenTest, BadgesAndFinishTitlesFollowTheHomework)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto waiting = activityCell(*list, 0);
    ASSERT_TRUE(waiting);
    // This cell is read before scrolling to the next row, because cells are reused and the pointer
    // could later stand for another activity.
    EXPECT_EQ(waiting->headerView()->waitingFinish()->currentTitle(), "等待完成");
    EXPECT_EQ(waiting->footerView()->finishBtn()->currentTitle(), "马上完成");
    EXPECT_FALSE(waiting->courseBtn()->isHidden());
    auto done = activityCell(*list, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->headerView()->waitingFinish()->currentTitle(), "已完成");
    EXPECT_EQ(done->footerView()->finishBtn()->currentTitle(), "再发一次");
    // The second activity has no course, so both the button and its label have to be hidden;
    // otherwise a reused cell could go on showing those of an earlier row.
    EXPECT_TRUE(done->courseBtn()->isHidden());
    EXPECT_TRUE(done->courseLabel()->isHidden());
}

TEST_F(FamilyActiveListScreenTest, ACourseRowOpensItsPageWithTheSourceFlag)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    tester->tapRow(list->tableView(), IndexPath::forRow(2, 0));
    tester->pumpUntilIdle();
    auto page = std::dynamic_pointer_cast<vq::BaseWebViewController>(tester->topController());
    ASSERT_TRUE(page);
    // The course address has no query of its own, so the flag is joined with a question mark; the
    // layout tests cover the ampersand case.
    EXPECT_EQ(page->urlString(), stub().url("/pages/course-handwash.html") + "?source_flag=mobile_fav");
    EXPECT_EQ(page->title(), "小手洗干净：七步洗手法");
}

TEST_F(FamilyActiveListScreenTest, ACourseWithoutCoursesOrWithANonWebAddressOpensNothing)
{
    // The first entry has no course at all and the second has one with a file address. The former
    // tells the parent so, and in both cases the list stays on top.
    stub().forceReply(kFamilyListPath, forced(R"({"return_code":"0","data":[
        {"_id":"c-2","type":"2","courses":[],"created_at":"1765526400000"},
        {"_id":"c-1","type":"2","courses":[{"id":"x","title":"本地","url":"file:///etc/passwd"}]}]})"));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 2u; }));
    tester->tapRow(list->tableView(), IndexPath::forRow(0, 0));
    tester->pump();
    EXPECT_TRUE(tester->shows("没有可以打开的课件资源!"));
    tester->tapRow(list->tableView(), IndexPath::forRow(1, 0));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), std::static_pointer_cast<platform::ui::ViewController>(list));
}

TEST_F(FamilyActiveListScreenTest, AnActivityRowOpensItsDetailTitledWithItsDate)
{
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    tester->tapRow(list->tableView(), IndexPath::forRow(1, 0));
    tester->pumpUntilIdle();
    auto detail = std::dynamic_pointer_cast<vq::FamilyActiveDetailTableViewController>(tester->topController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->model()->_id, "fa-1011");
    // The expected title comes from the same date helper, so the test is not tied to a time zone
    // or to the date's format.
    EXPECT_EQ(detail->title(), vq::getYMDFromTimestamp("1765440000000", false));
}

TEST_F(FamilyActiveListScreenTest, OpeningTheListDiscardsTheNewActivityMessages)
{
    vq::GeTuiResultModel message;
    message.service_type = "4";
    message.operate_type = "1";
    message.item_id = "fa-1012";
    vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
    // The stored message is confirmed first; without that, the empty result after opening the list
    // would prove nothing.
    ASSERT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::string("1")).size(), 1u);
    openList();
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("4", std::string("1")).empty());
}

TEST_F(FamilyActiveListScreenTest, EveryRowShowsTheOneSyncSwitchSoAHandInSendsWhatItsRowShows)
{
    addAlbumPhoto(0.3);
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    // What each activity row shows, scrolled to it one after another (cells are reused).
    const auto rowsShowing = [&](bool on) {
        for (int row = 0; row < int(list->familyActiveData().size()); ++row) {
            if (list->familyActiveData()[std::size_t(row)].typeValue() != vq::kFamilyActiveTypeActivity)
                continue;
            auto cell = activityCell(*list, row);
            // The button's selected state is the reverse of the switch: selected means that
            // syncing is off. A button equal to the wanted value is therefore a mismatch, and so
            // is a row without an activity cell.
            if (!cell || cell->footerView()->synClassBtn()->isSelected() == on)
                return false;
        }
        return true;
    };
    auto first = activityCell(*list, 0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(tester->tap(first->footerView()->synClassBtn()));
    // Syncing is on when the list opens, so this first tap turns it off. The taps below turn it on
    // and then off again before the hand-in.
    EXPECT_FALSE(list->isSyncToClass());
    EXPECT_TRUE(rowsShowing(false));
    // A row reloaded on the next appearance shows the switch as it stands too.
    mine->navigationController()->pushViewController(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    const auto before = requests(kFamilyListPath);
    mine->navigationController()->popViewController(false);
    // Returning to the list starts a load. Its answer is awaited so that the rows inspected next
    // are the reloaded ones.
    ASSERT_TRUE(listAnswered(before));
    EXPECT_TRUE(rowsShowing(false));
    auto second = activityCell(*list, 1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(tester->tap(second->footerView()->synClassBtn()));
    EXPECT_TRUE(list->isSyncToClass());
    EXPECT_TRUE(rowsShowing(true));
    // Checking the rows scrolled through the whole table, so the earlier pointer may belong to
    // another row by now and the cell is looked up again.
    second = activityCell(*list, 1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(tester->tap(second->footerView()->synClassBtn()));
    EXPECT_FALSE(list->isSyncToClass());
    EXPECT_TRUE(rowsShowing(false));
    second = activityCell(*list, 1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(tester->tap(second->footerView()->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] { return requests("/vq/familyactivities/homework") == 1; }));
    const auto body = platform::json::parse(stub().requestLog().last("/vq/familyactivities/homework")->body);
    ASSERT_TRUE(body);
    // The switch is off at this point and the value sent is 1: the request carries the switch
    // inverted.
    EXPECT_EQ((*body)["sync_to_moment"], "1");
}

TEST_F(FamilyActiveListScreenTest, AHandInWithAPhotoSendsTheSwitchInvertedThenOpensTheDetail)
{
    addAlbumPhoto(0.3);
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto cell = activityCell(*list, 0);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tester->tap(cell->footerView()->synClassBtn()));
    ASSERT_TRUE(tester->tap(cell->footerView()->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] { return requests("/vq/familyactivities/homework") == 1; }));
    // The request is logged before its reply is handled, so the opening of the detail needs a wait
    // of its own.
    ASSERT_TRUE(settleUntil([&] {
        return std::dynamic_pointer_cast<vq::FamilyActiveDetailTableViewController>(tester->topController()) != nullptr;
    }));
    const auto body = platform::json::parse(stub().requestLog().last("/vq/familyactivities/homework")->body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["sync_to_moment"], "1");
    EXPECT_EQ((*body)["activity_id"], "fa-1012");
    // A single picked photo gives one upload and one image entry. Its position and pixel size
    // travel as strings, for example 24 and not a number.
    ASSERT_EQ((*body)["images"].size(), 1u);
    const auto& image = (*body)["images"][0];
    EXPECT_EQ(image["gpsLatitude"], "31.23");
    EXPECT_EQ(image["gpsLongitude"], "121.47");
    EXPECT_EQ(image["imageWidth"], "24");
    EXPECT_EQ(image["imageLength"], "16");
    EXPECT_TRUE(image["path"].is_string());
    EXPECT_EQ(requests("/upload"), 1u);
    auto detail = std::dynamic_pointer_cast<vq::FamilyActiveDetailTableViewController>(tester->topController());
    EXPECT_EQ(detail->model()->_id, "fa-1012");
    // Titled with the activity's date.
    EXPECT_EQ(detail->title(), vq::getYMDFromTimestamp(detail->model()->updated_at.value_or(""), false));
}

TEST_F(FamilyActiveListScreenTest, APlanTwoStrategyOfflineClosesItsAlertAndOpensNothing)
{
    // The strategy is set before the list opens. Plan 2 makes the finish button show the prompt
    // with two choices instead of going straight to the photo picker.
    vq::RightManagement::sharedRightManagement().parseConfig(platform::Json::parse(R"({"data":{"mine":{"home_activity_reply":{
        "viewable":"1","strategy":{"plan":"2","prompt":"开通会员后可提交作业","redirect_to":"http://vaxiqo.example/member"}}}}})"));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto cell = activityCell(*list, 0);
    ASSERT_TRUE(cell);
    // The network goes away only after the rows have loaded, so there is a cell to tap and the
    // confirmation is what meets the lost connection.
    setReachable(false);
    ASSERT_TRUE(tester->tap(cell->footerView()->finishBtn()));
    tester->pumpUntilIdle();
    const auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "开通会员后可提交作业");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(tester->topController(), std::static_pointer_cast<platform::ui::ViewController>(list));
    // A page could also have been presented over the window instead of pushed, which the check of
    // the top controller alone would not reveal.
    EXPECT_FALSE(tester->window().rootViewController()->presentedViewController());
}

TEST_F(FamilyActiveListScreenTest, NoNetworkWhenThePickerReturnsSendsNothing)
{
    addAlbumPhoto(0.3);
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    auto cell = activityCell(*list, 0);
    ASSERT_TRUE(tester->tap(cell->footerView()->finishBtn()));
    // The picker is opened while the network is still there, so this exercises the check made on
    // its return and not one made at the tap.
    setReachable(false);
    ASSERT_TRUE(pickAllAlbumPhotos());
    const auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "没有互联网连接");
    EXPECT_EQ(requests("/upload"), 0u);
}

TEST_F(FamilyActiveListScreenTest, AnotherFamilysHandInLeavesTheActivityWaitingForThisFamily)
{
    // 李小明's family has handed in the second activity; a classmate's family has not.
    signIn("classmate-token", "10003", platform::Json::array({child("20004", "陈小乐", "30001")}));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    ASSERT_EQ(shownIds(*list)[1], "fa-1011");
    // An absent homework list and an empty one both count as not handed in, which is why the value
    // falls back to an empty vector.
    EXPECT_TRUE(list->familyActiveData()[1].homeworks.value_or(std::vector<vq::Homework>{}).empty());
    auto row = activityCell(*list, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->headerView()->waitingFinish()->currentTitle(), "等待完成");
    EXPECT_EQ(row->footerView()->finishBtn()->currentTitle(), "马上完成");
}

TEST_F(FamilyActiveListScreenTest, AHandInKeepsTheActivitysDateAndPlace)
{
    addAlbumPhoto(0.6);
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return shownIds(*list).size() == 10u; }));
    // The order is noted before the hand-in and compared after the reload. A list sorted by the
    // time of the hand-in would move this fifth row and fail the comparison.
    const auto order = shownIds(*list);
    ASSERT_EQ(order[4], "fa-1008");
    const auto published = vq::getYMDFromTimestamp("1765180800000", false);
    auto cell = activityCell(*list, 4);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->headerView()->timeLabel()->text(), published);
    ASSERT_TRUE(tester->tap(cell->footerView()->finishBtn()));
    ASSERT_TRUE(pickAllAlbumPhotos());
    ASSERT_TRUE(settleUntil([&] {
        return std::dynamic_pointer_cast<vq::FamilyActiveDetailTableViewController>(tester->topController()) != nullptr;
    }));
    EXPECT_EQ(tester->navigationTitle(), published);
    // The success overlay hides before the parent goes back.
    tester->advance(1);
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tapBack());
    // Going back makes the list load again. Both conditions are needed, since the list can be on
    // top while its header is still refreshing and the rows are the old ones.
    ASSERT_TRUE(settleUntil([&] { return tester->topController() == list && !list->header()->isRefreshing(); }));
    tester->pumpUntilIdle();

    // Done now, still where the teacher's date puts it and still under that date.
    EXPECT_EQ(shownIds(*list), order);
    cell = activityCell(*list, 4);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->headerView()->waitingFinish()->currentTitle(), "已完成");
    EXPECT_EQ(cell->headerView()->timeLabel()->text(), published);
    // Opening the row once more checks the title built from the reloaded entry; the earlier title
    // came from the hand-in.
    ASSERT_TRUE(tester->tapRow(list->tableView(), IndexPath::forRow(4, 0)));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->navigationTitle(), published);
}

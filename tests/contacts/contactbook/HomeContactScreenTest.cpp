/*
 * Opens the contact book screen in a window and checks what a parent would see against what the
 * server was asked. The screen reads the summary first and the records after it, while syncData
 * asks for both together. Cached data fills in when the summary can't be read, and a failed reload
 * leaves the days already shown in place. In the table, section 0 is the summary and each day of
 * records adds one more section. Since replies arrive through the event loop, tests wait with
 * runUntil for a condition before checking, and avoid settling while a short-lived message must
 * still be visible.
 */
#include "contacts/contactbook/HomeContactFirstTableViewCell.h"
#include "contacts/contactbook/HomeContactTagTableViewCell.h"
#include "contacts/contactbook/HomeContactViewController.h"
#include "contacts/contactbook/ZQCommentTableViewCell.h"
#include "core/net/RequestPaths.h"
#include "core/push/DBBusinessUtil.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Label.h"
#include "tests/contacts/contactbook/ContactBookRoadFixture.h"
#include "kit/DateExtension.h"
#include "kit/TextMeasuring.h"

using vq::HomeContactViewController;

class HomeContactScreenTest : public vqtest::ContactBookRoadTest {
protected:
    // Waits until at least one day is listed, so it suits only books that have records; tests of
    // an empty book call open themselves. EXPECT_TRUE is used because ASSERT_TRUE can't stand in a
    // function that returns a value.
    std::shared_ptr<HomeContactViewController> openBook()
    {
        auto book = open(HomeContactViewController::make());
        EXPECT_TRUE(loop().runUntil([&] { return !book->cellList().empty(); }));
        settle();
        return book;
    }

    static void storePush(const std::string& service, const std::string& operate, const std::string& id)
    {
        vq::GeTuiResultModel message;
        message.service_type = service;
        message.operate_type = operate;
        message.item_id = id;
        vq::DBBusinessUtil::insertGeTuiInfoToDB(message);
    }
};

TEST_F(HomeContactScreenTest, OpensOnTheServersSummaryAndDaysOfRecords)
{
    // Two messages of the same service that differ in operate type, so the check at the end can
    // tell clearing one type from clearing the whole service.
    storePush("3", "2", "record");
    storePush("3", "1", "other");
    auto book = openBook();
    auto t = tester();
    EXPECT_EQ(t.navigationTitle(), "李小明的行为发展报告");
    ASSERT_EQ(book->cellList().size(), 3u);
    EXPECT_TRUE(t.shows("能力3项"));
    // A tag with a count of zero is still shown.
    EXPECT_TRUE(t.shows("习惯0项"));
    EXPECT_TRUE(t.shows("今天主动帮助小朋友收拾积木，动手能力很强。"));
    EXPECT_TRUE(t.shows("16:20 发布"));
    EXPECT_TRUE(t.shows(vq::getContactFormatTime("2026-12-11").value_or("?")));
    // One summary section plus three days.
    EXPECT_EQ(book->homeContactTableview()->numberOfSections(), 4);
    EXPECT_TRUE(book->zqCommentInputView()->isHidden());
    // Opening clears the contact book's record messages only.
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("3", std::string("2")).empty());
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("3", std::string("1")).size(), 1u);
}

TEST_F(HomeContactScreenTest, WithoutTheSummaryItShowsTheCachedBookThenTheFailure)
{
    // This first opening fills the caches that the second one falls back on.
    openBook();
    // Replaces the first book with a blank controller, so what shows later can only come from the
    // new screen.
    window->setRootViewController(platform::ui::ViewController::make());
    settle();
    forceFailure(vq::kPathStudentHomeContact, "服务器维护中");
    // Drops the first opening's requests; the last check must see only those of the second.
    stub().requestLog().clear();

    auto book = open(HomeContactViewController::make(), false);
    ASSERT_TRUE(loop().runUntil([&] { return !book->cellList().empty(); }));
    // The overlay stays a second: read it before the clock moves.
    auto t = tester();
    EXPECT_TRUE(loop().runUntil([&] { return t.shows("服务器维护中"); }));
    EXPECT_EQ(book->cellList().size(), 3u);
    ASSERT_TRUE(book->contactScore());
    EXPECT_EQ(book->contactScore()->tags.size(), 5u);
    EXPECT_TRUE(t.shows("今天主动帮助小朋友收拾积木，动手能力很强。"));
    // The records are not asked for once the summary failed.
    EXPECT_TRUE(stub().requestLog().entriesFor(vq::kPathHomeContacts).empty());
}

TEST_F(HomeContactScreenTest, FirstOpeningWithoutNetworkShowsAnEmptySummaryAndNoDays)
{
    // Covers both ways of being offline: the server no longer answers, and the device reports no
    // connection.
    server->stop();
    setReachable(false);
    auto book = open(HomeContactViewController::make(), false);
    // Waits for the summary, because the list of days stays empty here. The summary is set even
    // without data, which leaves the table its one section.
    ASSERT_TRUE(loop().runUntil([&] { return book->contactScore().has_value(); }));
    EXPECT_TRUE(book->cellList().empty());
    EXPECT_EQ(book->homeContactTableview()->numberOfSections(), 1);
    EXPECT_TRUE(loop().runUntil([&] { return tester().shows("网络连接异常,请稍候再试!"); }));
}

TEST_F(HomeContactScreenTest, AFailedRecordsReadKeepsTheDaysShown)
{
    auto book = openBook();
    forceFailure(vq::kPathHomeContacts, "记录暂时无法读取");
    // Reloads the same screen: the summary succeeds, then the records fail with the server's own
    // message.
    book->loadHomeContactServerData();
    ASSERT_TRUE(loop().runUntil([&] { return tester().shows("记录暂时无法读取"); }));
    EXPECT_EQ(book->cellList().size(), 3u);
}

namespace {

// Every comment cell in the window's view tree, shown or not.
void collectCommentCells(const std::shared_ptr<platform::ui::View>& view,
    std::vector<std::shared_ptr<vq::ZQCommentTableViewCell>>& found)
{
    // Walks depth first and goes on below a match, so the cells come out in view tree order.
    if (auto cell = std::dynamic_pointer_cast<vq::ZQCommentTableViewCell>(view))
        found.push_back(cell);
    for (const auto& child : view->subviews())
        collectCommentCells(child, found);
}

}

TEST_F(HomeContactScreenTest, TheJointLoadAsksForBothAtOnceUnderItsOverlay)
{
    auto book = openBook();
    // Opening the book made requests of its own; after clearing, the counts below belong to
    // syncData alone.
    stub().requestLog().clear();
    // One day instead of three, so a list of size 1 shows that the new records have arrived.
    forceData(vq::kPathHomeContacts, R"([{"2026-12-01":[{"_id":"j1","behaviour_type":"2","content":"一起读完了绘本"}]}])");
    book->syncData();
    auto t = tester();
    // Checked straight after the call, before the test runs the loop: syncData has to put the
    // overlay up itself, not wait for a reply.
    EXPECT_TRUE(t.shows("加载中..."));
    // The two replies come in either order; the overlay goes once both have answered.
    ASSERT_TRUE(loop().runUntil([&] { return book->cellList().size() == 1 && !t.shows("加载中..."); }));
    EXPECT_EQ(stub().requestLog().entriesFor(vq::kPathStudentHomeContact).size(), 1u);
    EXPECT_EQ(stub().requestLog().entriesFor(vq::kPathHomeContacts).size(), 1u);
    settle();
    EXPECT_FALSE(t.shows("加载中..."));
    EXPECT_TRUE(t.shows("一起读完了绘本"));
}

TEST_F(HomeContactScreenTest, AFailedJointLoadSaysSoAndKeepsWhatItHas)
{
    auto book = openBook();
    // Only the records fail. One failed half is enough for the joint load to report failure.
    forceFailure(vq::kPathHomeContacts, "服务器维护中");
    book->syncData();
    auto t = tester();
    // The joint load shows a fixed sentence instead of the server's message, unlike
    // loadHomeContactServerData. The overlay must go after a failure too.
    ASSERT_TRUE(loop().runUntil([&] { return t.shows("亲,请求失败请稍候重试"); }));
    EXPECT_EQ(book->cellList().size(), 3u);
    EXPECT_FALSE(t.shows("服务器维护中"));
    ASSERT_TRUE(loop().runUntil([&] { return !t.shows("加载中..."); }));
}

TEST_F(HomeContactScreenTest, ARecordWithManyCommentsHasCellsOnlyForTheCommentsInSight)
{
    constexpr int kComments = 600;
    std::string comments;
    // Builds the JSON list by hand, with a comma before every entry but the first. The ids c1 to
    // c600 carry the number that is read back further down.
    for (int n = 1; n <= kComments; ++n)
        comments += std::string(n > 1 ? "," : "") + R"({"comment_id":"c)" + std::to_string(n) + R"(","content":"第)"
            + std::to_string(n) + R"(条评论","creator_display_name":"王老师","created_at":"1765000000000"})";
    forceData(vq::kPathHomeContacts, R"([{"2026-12-11":[{"_id":"r1","behaviour_type":"1","user_display_name":"王老师",)"
        R"("created_date":"2026-12-11","created_time":"16:20:00","content":"今天很棒","comments":[)" + comments + "]}]}]");
    auto book = openBook();
    const auto cellsNow = [&] {
        std::vector<std::shared_ptr<vq::ZQCommentTableViewCell>> found;
        collectCommentCells(window, found);
        return found;
    };
    // The bound is far below 600, so a table that made one cell per comment would fail at once.
    EXPECT_LT(cellsNow().size(), 20u);
    auto t = tester();
    EXPECT_TRUE(t.shows("第1条评论"));

    // Halfway down the record the comments there show, and still only a screenful of cells.
    auto table = book->homeContactTableview();
    // Section 1, row 0 is the only record, because section 0 is the summary.
    const auto record = table->rectForRow({1, 0});
    // An empty comment serves as the least height per comment. The row must be taller than 600 of
    // these: at 40 points each, more than 24000. So the row keeps room for all comments even
    // though few have cells.
    const double perComment = vq::ZQCommentTableViewCell::calculateCommentHeight(vq::HomeContactTagCommentModel{});
    ASSERT_GT(record.height(), perComment * kComments);
    table->setContentOffset({0, record.y() + record.height() / 2});
    settle();
    const auto shown = cellsNow();
    EXPECT_LT(shown.size(), 20u);
    bool middleShown = false;
    for (const auto& cell : shown) {
        // Drops the leading letter: "c300" gives 300.
        const auto index = std::stoi(cell->commentModel()->comment_id->substr(1));
        // Accepts the middle third, from 201 to 399, since comment heights and the record's own
        // text shift the exact midpoint. The cell's text must also really be showing.
        middleShown = middleShown || (index > kComments / 3 && index < 2 * kComments / 3 && t.shows(*cell->commentModel()->content));
    }
    EXPECT_TRUE(middleShown);
    EXPECT_FALSE(t.shows("第1条评论"));
}

TEST_F(HomeContactScreenTest, AClassmatesFamilyReadsItsOwnChildsBookNotAnotherFamilys)
{
    auto book = openBook();
    ASSERT_EQ(book->cellList().size(), 3u);
    // The same screen loads again for a classmate's family: its child's book has nothing yet.
    signIn("classmate-token", "10003", platform::Json::array({child("20004", "陈小乐", "30001")}));
    // The account has changed under an open screen, so the reload must ask for the new child and
    // drop the days it already holds.
    book->loadHomeContactServerData();
    // Waits for the list to become empty, the reverse of openBook, because the new child has no
    // records.
    ASSERT_TRUE(loop().runUntil([&] { return book->cellList().empty(); }));
    settle();
    auto t = tester();
    EXPECT_EQ(book->contactScore()->student_id, "20004");
    EXPECT_TRUE(t.shows("能力0项"));
    EXPECT_FALSE(t.shows("能力3项"));
    EXPECT_EQ(book->homeContactTableview()->numberOfSections(), 1);
    EXPECT_FALSE(t.shows("今天主动帮助小朋友收拾积木，动手能力很强。"));
    EXPECT_FALSE(t.shows("谢谢老师的鼓励，在家里也会让他多收拾玩具。"));
}

TEST_F(HomeContactScreenTest, ABookWithoutRecordsStillRefreshesOnAPullDown)
{
    // An empty list is a valid answer, not a failure, so no error is expected and the summary
    // still shows.
    forceData(vq::kPathHomeContacts, "[]");
    auto book = open(HomeContactViewController::make());
    auto t = tester();
    // The summary shows once the (empty) records have answered.
    ASSERT_TRUE(loop().runUntil([&] { return t.shows("能力3项"); }));
    settle();
    EXPECT_EQ(book->homeContactTableview()->numberOfSections(), 1);

    // The teacher writes the first record; the parent pulls the short book down to see it.
    stub().clearForcedReply(vq::kPathHomeContacts);
    // Leaves only the pull's requests in the log, so one gesture can be checked to cause one
    // summary read.
    stub().requestLog().clear();
    // The list runs under the bars: the finger pulls from the middle of what shows.
    ASSERT_TRUE(t.swipe(book->homeContactTableview(), platform::testing::ScreenTester::Direction::Down, 200));
    ASSERT_TRUE(loop().runUntil([&] { return book->cellList().size() == 3; }));
    settle();
    EXPECT_EQ(stub().requestLog().entriesFor(vq::kPathStudentHomeContact).size(), 1u);
    EXPECT_TRUE(t.shows("今天主动帮助小朋友收拾积木，动手能力很强。"));
}

TEST_F(HomeContactScreenTest, ACommentStampedAheadOfThePhonesClockReadsJustNow)
{
    // Gives a time in the form of created_at: milliseconds since 1970 as text. The seconds are
    // added before scaling, so 90 moves the stamp 90000 milliseconds ahead.
    const auto ahead = [](double seconds) {
        return std::to_string(static_cast<long long>((platform::Date::now().secondsSince1970 + seconds) * 1000));
    };
    // The two stamps lie 90 seconds and 90 minutes ahead, to reach both minutes and hours. Plain
    // whole-number division would give -90 / 60 = -1 and -5400 / 3600 = -1, which is what the
    // search for "-1" looks for.
    forceData(vq::kPathHomeContacts, R"([{"2026-12-11":[{"_id":"r1","behaviour_type":"1","user_display_name":"王老师",)"
        R"("created_date":"2026-12-11","created_time":"16:20:00","content":"今天很棒","comments":[)"
        R"({"comment_id":"c1","content":"谢谢老师","creator_display_name":"王芳","created_at":")" + ahead(90) + R"("},)"
        R"({"comment_id":"c2","content":"继续加油","creator_display_name":"王老师","created_at":")" + ahead(5400) + R"("}]}]}])");
    auto book = openBook();
    auto table = book->homeContactTableview();
    // Scrolls to the end so the comments are in view; the lower limit of 0 covers content shorter
    // than the table.
    table->setContentOffset({0, std::max(0.0, table->contentSize().height - table->bounds().height())});
    settle();
    auto t = tester();
    ASSERT_TRUE(t.shows("继续加油"));
    EXPECT_TRUE(t.shows("刚刚"));
    EXPECT_FALSE(t.showsTextContaining("-1"));
    std::vector<std::shared_ptr<vq::ZQCommentTableViewCell>> cells;
    collectCommentCells(window, cells);
    // Both cells must be present, or the loop below could pass without checking one of them.
    ASSERT_EQ(cells.size(), 2u);
    for (const auto& cell : cells)
        EXPECT_EQ(cell->dateLabel()->text(), "刚刚") << *cell->commentModel()->content;
}

TEST_F(HomeContactScreenTest, ALongRecordIsReadWhole)
{
    // The two literals join into one string without a line break, so the label's height comes from
    // wrapping alone.
    const std::string record = "今天的户外活动中，小明主动帮助摔倒的小朋友站起来，还把自己的水杯分享给口渴的同学。"
                               "午睡时能够安静入睡，起床后自己叠好了被子。希望在家里也继续鼓励他独立完成力所能及的事情。";
    forceData(vq::kPathHomeContacts, R"([{"2026-12-11":[{"_id":"r1","behaviour_type":"2","user_display_name":"王老师",)"
        R"("created_date":"2026-12-11","created_time":"16:20:00","content":")" + record + R"("}]}])");
    auto book = openBook();
    auto t = tester();
    // Finds the label by its full text; the cast gives null if nothing or another kind of view was
    // found.
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(t.find(record));
    ASSERT_TRUE(label);
    // The height of a short text at 17 points is the measure of one line; the record has to take
    // more than three.
    const double oneLine = vq::findHeightForText("高度", platform::Screen::main().size().width, platform::Font::systemFont(17));
    EXPECT_GT(label->frame().height(), 3 * oneLine);
    EXPECT_TRUE(t.labelsCutShort().empty());
    // The time sits below the whole text, and the row holds both.
    auto cell = std::dynamic_pointer_cast<vq::HomeContactTagTableViewCell>(
        book->homeContactTableview()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 1)));
    // This is the record's own row, the first in section 1. Without the cell the two position
    // checks below would dereference null.
    ASSERT_TRUE(cell);
    EXPECT_GE(cell->dateLab()->frame().y(), cell->improveLab()->frame().maxY());
    EXPECT_LE(cell->dateLab()->frame().maxY(), cell->bounds().height());
}

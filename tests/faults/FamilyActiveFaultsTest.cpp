/*
 * Runs the family-activity list and detail screens against a stub server that gives spoiled
 * replies, and against a local table with spoiled rows. One table of replies drives four
 * parameterised tests, and two flags in each of its rows let the detail and hand-in tests skip a
 * reply that is well-formed for their route. The remaining tests each write their own odd entries
 * or damaged rows. Where a reply is forced for a screen's own load, it is set before the screen
 * opens, because opening already sends the request.
 */
#include "core/store/StoreKeys.h"
#include "tests/classcircle/familyactive/FamilyActiveScreenFixture.h"
#include "tests/faults/ReplyFaultFixture.h"

#include <sqlite3.h>

#include <filesystem>
#include <ostream>

// Bad replies of the family-activity routes and damaged rows of their table: the parent reads a
// clear text and keeps what the client held.

namespace {

constexpr const char* kFamilyList = "/vq/familyactivities";
constexpr const char* kFamilyView = "/vq/familyactivities/view";
constexpr const char* kFamilyHomework = "/vq/familyactivities/homework";

// One row of the fault table. The flags say whether the reply is also a fault for the detail route
// and for the hand-in route; the list route has no flag because its tests run on every row.
struct FamilyReplyFault {
    std::string name;
    vq::server::ForcedReply reply;
    // A well-formed success for the routes that read less: one activity, the reply status.
    bool faultForDetail = true;
    bool faultForHomework = true;
};

// GoogleTest prints the parameter through this operator when a test fails, so the message gives
// the row's name instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const FamilyReplyFault& fault)
{
    return out << fault.name;
}

const std::vector<FamilyReplyFault>& familyReplyFaults()
{
    // Built on the first call, so it does not depend on the order in which globals are
    // initialised. The flags follow in the order detail, homework: an object as data is what the
    // detail route expects, and the hand-in looks only at return_code, so data as text does not
    // trouble it either. The "cut off" body also lacks its closing quote and brackets, so it would
    // not parse even at full length.
    static const std::vector<FamilyReplyFault> rows{
        {"server error", vqtest::answer(500, "busy")},
        {"html page", vqtest::answer(200, "<html><body>502 Bad Gateway</body></html>")},
        {"empty body", vqtest::answer(200, "")},
        {"cut off", vqtest::cutOff(R"({"return_code":"0","data":[{"_id":"x","type":"1","content":"半截)", 20)},
        {"refused", vqtest::answer(200, R"({"return_code":"1","error_code":"500","error_msg":"服务器开小差了"})")},
        {"data is an object", vqtest::answer(200, R"({"return_code":"0","data":{"_id":"x"}})"), false, false},
        {"data is text", vqtest::answer(200, R"({"return_code":"0","data":"[]"})"), true, false},
        {"reply is a list", vqtest::answer(200, R"([{"_id":"x"}])")},
        {"undecipherable", vqtest::answer(200, R"({"encrypt":"not-a-cipher-text"})")},
    };
    return rows;
}

// GoogleTest accepts only letters, digits and underscores here, so "html page" becomes
// "html_page". Names must still differ after this change: "a b" and "a-b" in one table would
// collide.
std::string familyFaultName(const ::testing::TestParamInfo<FamilyReplyFault>& info)
{
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char c : info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

}

class FamilyActiveReplyFaults : public vqtest::FamilyActiveScreenTest,
                                public ::testing::WithParamInterface<FamilyReplyFault> {};

TEST_P(FamilyActiveReplyFaults, TheListKeepsItsCachedRowsAndSaysTheLoadFailed)
{
    // Fills the local table first. The ten rows expected below can only come from there, since the
    // list route gives nothing usable.
    listPage(cursors(std::nullopt, std::nullopt));
    stub().forceReply(kFamilyList, GetParam().reply);
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return tester->shows("加载失败!"); }));
    // Screen and table are checked apart: a failed load must neither empty the list in memory nor
    // delete the stored rows.
    EXPECT_EQ(list->familyActiveData().size(), 10u);
    EXPECT_EQ(vq::FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt).size(), 10u);
}

TEST_P(FamilyActiveReplyFaults, AnEmptyListOffersToReload)
{
    // No page is stored beforehand, so the failed load leaves nothing to show and the empty view
    // has to appear.
    stub().forceReply(kFamilyList, GetParam().reply);
    auto list = openList();
    // The view is tested for null before its visibility, as it may not exist yet while the loop is
    // still running.
    ASSERT_TRUE(settleUntil([&] { return list->emptyDataSetView() && list->emptyDataSetView()->isVisible(); }));
    EXPECT_TRUE(tester->shows("网络不给力哦！"));
    EXPECT_TRUE(tester->shows("重新加载"));
}

TEST_P(FamilyActiveReplyFaults, TheDetailKeepsTheOpenersRecordSilently)
{
    // The list tests need an array, but this route answers with one activity, so data as an object
    // is a good reply here and the row is skipped.
    if (!GetParam().faultForDetail)
        GTEST_SKIP() << "a good reply for one activity";
    // The second entry, fa-1011, is handed to the screen as its model. It already carries one
    // homework, which lets the checks tell a kept record from an emptied one.
    const auto page = listPage(cursors(std::nullopt, std::nullopt));
    stub().forceReply(kFamilyView, GetParam().reply);
    auto detail = openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
        [&](vq::FamilyActiveDetailTableViewController& screen) { screen.setModel(page[1]); });
    // The request count alone would be met before the reply is handled; the header must also have
    // stopped refreshing.
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyView) == 1 && !detail->header()->isRefreshing(); }));
    EXPECT_EQ(detail->model()->_id, "fa-1011");
    EXPECT_EQ(detail->homeWorks().size(), 1u);
    // One homework gives three rows, two more than the homeworks. The test with two homeworks
    // further down expects four in the same way.
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 3);
}

TEST_P(FamilyActiveReplyFaults, AHandInSaysItFailedAndAFailedDeletionKeepsTheRow)
{
    if (!GetParam().faultForHomework)
        GTEST_SKIP() << "a good reply status";
    addAlbumPhoto(0.4);
    const auto page = listPage(cursors(std::nullopt, std::nullopt));
    // Only the homework route is spoiled. The reply stays in force for the whole test, so it meets
    // both the hand-in and the deletion that follows.
    stub().forceReply(kFamilyHomework, GetParam().reply);
    auto detail = openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
        [&](vq::FamilyActiveDetailTableViewController& screen) { screen.setModel(page[1]); });
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyView) == 1; }));
    detail->sendHomeworkWithAssets({vq::PublishMedia{photo(0.4), std::nullopt}});
    ASSERT_TRUE(settleUntil([&] { return tester->shows("提交失败，再试一次！"); }));
    // Lets the failed hand-in run out before the deletion starts, so that the second failure is
    // met on a settled screen.
    tester->advance(1);
    tester->pumpUntilIdle();
    detail->deleteCellModel(detail->homeWorks()[0]);
    ASSERT_TRUE(settleUntil([&] { return tester->shows("删除失败"); }));
    // The homework may leave the list only after the server has agreed; the failed hand-in must
    // not have added one either.
    EXPECT_EQ(detail->homeWorks().size(), 1u);
}

// Nine replies times four tests give 36 cases. Three of them skip at once: one in the detail test
// and two in the hand-in test.
INSTANTIATE_TEST_SUITE_P(Rows, FamilyActiveReplyFaults, ::testing::ValuesIn(familyReplyFaults()), familyFaultName);

class FamilyActiveOddEntries : public vqtest::FamilyActiveScreenTest {};

TEST_F(FamilyActiveOddEntries, WrongTypedFieldsAndStrayElementsStillGiveRows)
{
    // The first four elements are not objects and give no entry, while the four objects do, even
    // with wrong types or no id. That makes the count of four awaited below.
    stub().forceReply(kFamilyList, vqtest::answer(200, R"({"return_code":"0","data":[
        7, "text", null, [],
        {"_id":"odd-1","type":"1","content":12,"courses":"http://a","homeworks":5,"updated_at":17},
        {"_id":"odd-2","type":"2","courses":[{"id":3,"title":null,"url":42},"x"]},
        {"_id":"odd-3","type":"one"},
        {"type":"1","content":"没有编号"}]})"));
    auto list = openList();
    ASSERT_TRUE(settleUntil([&] { return list->familyActiveData().size() == 4u; }));
    const auto& entries = list->familyActiveData();
    // Numbers are read as text, 12 as "12" and 17 as "17", while a text for courses and a number
    // for homeworks count as absent.
    EXPECT_EQ(entries[0].content, "12");
    EXPECT_FALSE(entries[0].hasCourse());
    EXPECT_FALSE(entries[0].hasHomework());
    EXPECT_EQ(entries[0].updated_at, "17");
    ASSERT_TRUE(entries[1].hasCourse());
    EXPECT_EQ((*entries[1].courses)[0].url, "42");
    // Each row is scrolled into view before its cell is asked for, so that every odd entry really
    // goes through the building of a cell.
    for (int row = 0; row < 4; ++row) {
        ASSERT_TRUE(tester->scrollToRow(list->tableView(), platform::ui::IndexPath::forRow(row, 0))) << row;
        EXPECT_TRUE(list->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(row, 0)));
    }
    // An entry without an id is shown but not kept: the table has no row to give it.
    EXPECT_EQ(vq::FamilyActiveBussiness::getFamilyActiveListFromDBWith(std::nullopt).size(), 3u);
    // A course whose address is no web address opens nothing.
    tester->tapRow(list->tableView(), platform::ui::IndexPath::forRow(1, 0));
    tester->pump();
    EXPECT_TRUE(tester->shows("没有可以打开的课件资源!"));
}

TEST_F(FamilyActiveOddEntries, AHomeworkWithOddPhotosAndNamesShowsItsRow)
{
    // Within images the number 3 becomes "3", null and the object are dropped, and the path stays
    // as plain text. Of the three homeworks the bare 9 is dropped, which leaves two.
    stub().forceReply(kFamilyView, vqtest::answer(200, R"({"return_code":"0","data":{"_id":"fa-1012","type":"1",
        "homeworks":[{"_id":"h1","images":["a", 3, null, {"x":1}, "../../etc/passwd"],"user_display_name":"",
        "created_at":"soon"},{"images":"nope"}, 9]}})"));
    // Only an id is set and no model, so all that the screen shows has to come from the view
    // route.
    auto detail = openByName<vq::FamilyActiveDetailTableViewController>(vq::kScreenFamilyActiveDetail,
        [](vq::FamilyActiveDetailTableViewController& screen) { screen.setActivity_id(std::string("fa-1012")); });
    ASSERT_TRUE(settleUntil([&] { return !detail->familyActiveFrame().empty(); }));
    ASSERT_EQ(detail->homeWorks().size(), 2u);
    EXPECT_EQ(*detail->homeWorks()[0].images, (std::vector<std::string>{"a", "3", "../../etc/passwd"}));
    // The second homework has a text where its images should be and must still get a usable
    // height. The frames are indexed like the homeworks.
    EXPECT_GT(detail->familyHomeWorkFrame()[1].cellHeight, 60);
    EXPECT_EQ(detail->tableView()->numberOfRowsInSection(0), 4);
}

// Adds a way to damage rows that the client has already stored. The helper opens its own SQLite
// connection, so the store's own writing code cannot tidy the bytes on their way in.
class FamilyActiveDamagedRows : public vqtest::FamilyActiveScreenTest {
protected:
    // Writes over a stored row's object beside the client, as a damaged file would hold it.
    void spoilRow(const std::string& id, const std::string& bytes)
    {
        // The file the store holds open, whichever user it was opened for.
        std::filesystem::path path;
        // Expects one .sqlite file in the folder. With several, the last one visited would win,
        // and the order of a directory iterator is unspecified.
        for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::documents()))
            if (entry.path().extension() == ".sqlite")
                path = entry.path();
        // With no file found the path is empty and the helper stops here. An ASSERT leaves only
        // this function, not the test that called it.
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // A table name cannot be bound as a parameter, so it is joined in and quoted. Clearing
        // dicModel as well leaves the spoiled json as the only content in these two columns.
        const std::string sql = std::string("UPDATE \"") + vq::kTableFamilyActive + "\" SET json = ?, dicModel = NULL WHERE id = ?";
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK);
        // Parameters count from 1. Empty bytes are bound as a blob of length zero, not as NULL,
        // because data() of an empty string is not a null pointer.
        sqlite3_bind_blob(statement, 1, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        // An UPDATE that matches no row also ends with SQLITE_DONE, so the caller has to pass an
        // id that is really stored.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        // The statement must be finalised first: sqlite3_close refuses with SQLITE_BUSY while one
        // is still open.
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

TEST_F(FamilyActiveDamagedRows, DamagedRowsAreLeftOutAndTheOthersShowFirst)
{
    listPage(cursors(std::nullopt, std::nullopt));
    // Two kinds of damage: 300 bytes that are no stored object, and no bytes at all. Both hit the
    // newest entries, so fa-1010 should move to the front.
    spoilRow("fa-1012", std::string(300, '\x5a'));
    spoilRow("fa-1011", "");
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // This row goes in through the store and is readable, but it holds a text where an activity
    // object belongs.
    store.insertDBwithId(std::string("zz-text"), std::string("1"), std::string("zz-text"), platform::Json("只是文字"),
        std::string(vq::kTableFamilyActive));
    // With the reply held back, what the list shows can only be the stored rows: ten less the two
    // spoiled ones is eight, and zz-text adds none.
    holdReplies(kFamilyList);
    auto list = openList(false);
    const auto shown = ids(list->familyActiveData());
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "fa-1012"), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "zz-text"), 0);
    EXPECT_EQ(shown.front(), "fa-1010");
    // The hold is lifted before the second appearance, so that this request gets an answer. The
    // count of two includes the request that was held.
    stub().clearForcedReply(kFamilyList);
    stub().forceReply(kFamilyList, vqtest::answer(200, R"({"return_code":"0","data":[]})"));
    list->viewWillAppear(false);
    ASSERT_TRUE(settleUntil([&] { return requests(kFamilyList) >= 2; }));
}

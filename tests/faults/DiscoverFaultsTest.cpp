/*
 * Runs the three acts on a parent's collected articles, collecting, listing after login and
 * deleting, against one table of bad server replies, then checks how the list copes with damaged
 * stored rows. The acts share one request path, so a single forced reply serves each of them, and
 * a row of the table holds the expected end of all three. Each test brings its screen or stored
 * row into place first, calls spoil after that, acts, and compares the overlay, the screen and the
 * collection table. The last test sends no bad reply but writes broken rows into the database
 * before the list is opened.
 */
#include "contacts/discover/CollectionBussiness.h"
#include "contacts/discover/CollectionTable.h"
#include "contacts/discover/CollectionViewController.h"
#include "contacts/discover/DiscoverDetailViewController.h"
#include "shell/MainNavigationViewController.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "platform/ui/ProgressHUD.h"
#include "tests/support/ForcedReplies.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/RequestRoadFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vq::CollectionTable;

// A bad answer of "/vq/collections" and how the parent's three acts on it end.
struct CollectionReplyFault {
    // Becomes part of the test name, so it must be unique and made of letters and digits without
    // spaces.
    std::string name;
    vq::server::ForcedReply reply;
    // The collect bar: the overlay, and whether the page counts as collected.
    std::string collectOverlay;
    // True for the rows whose return_code is "0", even if their data is useless: the code alone
    // decides whether the page counts as collected.
    bool collected = false;
    // The list request (the after-login sync): the rows kept in the table.
    std::vector<std::string> listedRows;
    // The swipe on the list: the overlay.
    std::string deleteOverlay;
};

// GoogleTest prints the parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const CollectionReplyFault& fault)
{
    return out << fault.name;
}

// Builds a sound reply of status 200 that stops early. The first 20 bytes of the body in the table
// end just after the success code and the opening quote of the next key, so the code has come but
// the JSON is not closed.
vq::server::ForcedReply cutOffCollections(std::string body, std::size_t after)
{
    auto reply = vqtest::reply(200, std::move(body));
    reply.cutOffAfterBytes = after;
    return reply;
}

constexpr const char* kCollectFailedText = "收藏失败，请重试！";
constexpr const char* kDeleteFailedText = "删除失败，请重试！";

// A failed list request leaves the stored row "kept" alone, while a successful one replaces the
// table, so an empty list here means that "kept" is gone as well. In ElementsOfTheWrongType the
// number 12 becomes the id "12", and the text, the null and the entry without an id are dropped,
// which leaves one row.
const std::vector<CollectionReplyFault> kCollectionReplyFaults{
    {"ServerError", vqtest::reply(500, "<html>oops</html>", "text/html"), kCollectFailedText, false, {"kept"}, kDeleteFailedText},
    {"NotJson", vqtest::reply(200, "no json here"), kCollectFailedText, false, {"kept"}, kDeleteFailedText},
    {"CutOff", cutOffCollections(R"({"return_code":"0","data":[{"_id":"9","title":"半截"}]})", 20), kCollectFailedText, false, {"kept"},
        kDeleteFailedText},
    {"RefusedWithMessage", vqtest::reply(200, R"({"return_code":"1","error_code":"30600009","error_msg":"服务繁忙"})"),
        kCollectFailedText, false, {"kept"}, kDeleteFailedText},
    {"RefusedWithoutMessage", vqtest::reply(200, R"({"return_code":"1"})"), kCollectFailedText, false, {"kept"}, kDeleteFailedText},
    // Success with data of the wrong shape: nothing made up, the act still ends plainly.
    {"DataOfTheWrongType", vqtest::reply(200, R"({"return_code":"0","data":"junk"})"), "已收藏", true, {}, "删除成功"},
    {"ElementsOfTheWrongType",
        vqtest::reply(200, R"({"return_code":"0","data":[{"_id":12,"title":7,"address":["x"],"created_at":"1765000000000"},"junk",null,{"title":"无编号"}]})"),
        "已收藏", true, {"12"}, "删除成功"},
    // An id that is empty or null names no row: the store never gets a row without one.
    {"EmptyId", vqtest::reply(200, R"({"return_code":"0","data":{"_id":"","title":"空编号","address":"http://cms.example/a/2.jhtml"}})"),
        "已收藏", true, {}, "删除成功"},
    {"NullId", vqtest::reply(200, R"({"return_code":"0","data":{"_id":null,"title":"空编号"}})"), "已收藏", true, {}, "删除成功"},
    {"ElementsWithEmptyIds",
        vqtest::reply(200, R"({"return_code":"0","data":[{"_id":"","title":"空"},{"_id":null},{"_id":"13","created_at":"1765000000000"}]})"),
        "已收藏", true, {"13"}, "删除成功"},
};

class DiscoverReplyFaultTest : public vqtest::RequestRoadTest, public ::testing::WithParamInterface<CollectionReplyFault> {
protected:
    void SetUp() override
    {
        RequestRoadTest::SetUp();
        // The discover pages open in the browser engine.
        ASSERT_TRUE(vqtest::useBrowserDisplay());
        // The application object is shared by the tests of this process, so it is reset before and
        // after each one to keep windows and overlays from carrying over.
        platform::ui::Application::sharedApplication().reset();
        signIn("token-faults", "10001", platform::Json::array({child("20001", "李小明", "30001")}));
        home = platform::ui::ViewController::make();
        navigation = vq::MainNavigationViewController::make(home);
        tester = std::make_unique<platform::testing::ScreenTester>(navigation);
    }

    // Releases in the reverse order of SetUp: the tester looks at the navigation, and the
    // navigation holds the home screen.
    void TearDown() override
    {
        tester.reset();
        navigation.reset();
        home.reset();
        platform::ui::Application::sharedApplication().reset();
        RequestRoadTest::TearDown();
    }

    // The reply answers each later request to this path, so call it only after the page or list
    // under test has been opened with the sound answers.
    void spoil() { stub().forceReply("/vq/collections", GetParam().reply); }

    // Gives the text of the first overlay found, or an empty text when there is none; the loop
    // returns in its first pass.
    std::string overlayText() const
    {
        for (const auto& hud : tester->findAllOfType<platform::ui::ProgressHUD>())
            return hud->labelText();
        return {};
    }

    // Waits for an overlay whose text is neither empty nor the `waiting` text, so a progress
    // overlay can be passed over on the way to the result. A timeout is not reported here; it
    // shows when the caller compares the text.
    void waitForOverlay(const std::string& waiting = "")
    {
        loop().runUntil([&] {
            const auto text = overlayText();
            return !text.empty() && text != waiting;
        });
        tester->pumpUntilIdle();
    }

    // The one sound row of the tests. Its id is the "kept" of the expected lists, and its time is
    // the earliest among the rows the last test stores.
    static vq::CollectionModel kept()
    {
        vq::CollectionModel model;
        model._id = "kept";
        model.address = "http://cms.example/a/1.jhtml";
        model.title = "留着的收藏";
        model.created_at = "1765000000000";
        return model;
    }

    static std::vector<std::string> rowIds()
    {
        std::vector<std::string> ids;
        for (const auto& model : CollectionTable::olderThan(std::nullopt))
            ids.push_back(model._id.value_or("<none>"));
        return ids;
    }

    std::shared_ptr<platform::ui::ViewController> home;
    std::shared_ptr<vq::MainNavigationViewController> navigation;
    std::unique_ptr<platform::testing::ScreenTester> tester;
};

TEST_P(DiscoverReplyFaultTest, CollectingAnArticle)
{
    auto page = vq::DiscoverDetailViewController::make();
    page->setUrlString(server->url("/pages/articles/3101.jhtml"));
    navigation->pushViewController(page, true);
    // The collect button has to be visible as well as the page loaded, since the tap below needs
    // it.
    ASSERT_TRUE(loop().runUntil([&] { return !page->webView()->isLoading() && !page->disCoverBtn()->isHidden(); }));
    tester->pumpUntilIdle();
    // Spoiled only now, so that opening the article is not affected and the tap gets the bad
    // reply.
    spoil();
    ASSERT_TRUE(tester->tap(page->disCoverBtn()));
    waitForOverlay("正在收藏中...");
    EXPECT_EQ(overlayText(), GetParam().collectOverlay);
    EXPECT_EQ(page->disCoverBtn()->isSelected(), GetParam().collected);
    // No reply here carries a usable `_id`: no row is made up.
    EXPECT_TRUE(rowIds().empty());
}

TEST_P(DiscoverReplyFaultTest, TheAfterLoginListRequest)
{
    CollectionTable::writeCollected(kept());
    spoil();
    vq::Collectioninterface interface;
    // Called before count is set, so that it cannot undo the value.
    interface.init();
    interface.count = "50";
    bool done = false;
    // Success and failure both end the wait: which of them is called does not matter here, only
    // the rows left in the table.
    vq::CollectionBussiness::getCollectionInfoFromServerWithInterface(interface, [&](const auto&) { done = true; },
        [&](const auto&) { done = true; });
    ASSERT_TRUE(loop().runUntil([&] { return done; }));
    EXPECT_EQ(rowIds(), GetParam().listedRows);
}

TEST_P(DiscoverReplyFaultTest, DeletingFromTheList)
{
    CollectionTable::writeCollected(kept());
    auto list = vq::CollectionViewController::make();
    navigation->pushViewController(list, true);
    tester->pumpUntilIdle();
    spoil();
    // Row 0 is the stored "kept", the only row written before the list was opened.
    auto cell = list->CollectionTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(tester->swipe(cell, platform::testing::ScreenTester::Direction::Left));
    ASSERT_TRUE(tester->tap("删除"));
    waitForOverlay();
    EXPECT_EQ(overlayText(), GetParam().deleteOverlay);
    // The success text in the table doubles as the expectation for the data: list and table must
    // lose the row exactly when the parent is told so.
    const bool deleted = GetParam().deleteOverlay == "删除成功";
    EXPECT_EQ(list->sourceArray().empty(), deleted);
    // The empty check comes first because back() on an empty vector is undefined. Only the last id
    // is compared, so other rows in the table do not decide the result.
    EXPECT_EQ(!rowIds().empty() && rowIds().back() == "kept", !deleted);
}

INSTANTIATE_TEST_SUITE_P(CollectionReplies, DiscoverReplyFaultTest, ::testing::ValuesIn(kCollectionReplyFaults),
    [](const ::testing::TestParamInfo<CollectionReplyFault>& row) { return row.param.name; });

// Takes over the set-up and helpers only. Its tests are run with TEST_F and have no parameter, so
// they must not call GetParam or spoil, which reads it.
class DiscoverRowFaultTest : public DiscoverReplyFaultTest {};

TEST_F(DiscoverRowFaultTest, DamagedCollectionRowsAreLeftOutAndTheRestShow)
{
    auto& store = vq::XGRKTBTool::sharedRKTBManager();
    // The sound row has the earliest time; the four damaged ones follow one millisecond apart.
    CollectionTable::writeCollected(kept());
    // Objects that are no dictionary, one of the wrong member types, and a blob that does not decode.
    store.insertDBwithId(std::string("text"), std::string("4"), std::string("text"), std::string("1765000000001"),
        platform::Json("junk"), vq::kTableCollection, 50, std::nullopt, std::nullopt, std::nullopt);
    store.insertDBwithId(std::string("list"), std::string("4"), std::string("list"), std::string("1765000000002"),
        platform::Json::array({1, 2}), vq::kTableCollection, 50, std::nullopt, std::nullopt, std::nullopt);
    // Still a dictionary with an id, so it is expected to be listed: the bad title and time inside
    // the object do not rule it out, and the time stored beside the object is a sound one.
    store.insertDBwithId(std::string("odd"), std::string("4"), std::string("odd"), std::string("1765000000003"),
        platform::Json{{"_id", "odd"}, {"title", platform::Json::array({"x"})}, {"created_at", "不是时间"}}, vq::kTableCollection, 50,
        std::nullopt, std::nullopt, std::nullopt);
    // Stored as a sound record first and broken below through a second connection, since the store
    // itself writes only what it can encode.
    store.insertDBwithId(std::string("blob"), std::string("4"), std::string("blob"), std::string("1765000000004"),
        platform::Json{{"_id", "blob"}}, vq::kTableCollection, 50, std::nullopt, std::nullopt, std::nullopt);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(store.storeManger()->path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Both columns are changed, so that neither of them can still supply the record.
        EXPECT_EQ(sqlite3_exec(db, "UPDATE Collection_Table SET json = x'00ff00ff', dicModel = NULL WHERE id = 'blob'", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }

    auto list = vq::CollectionViewController::make();
    navigation->pushViewController(list, true);
    tester->pumpUntilIdle();
    std::vector<std::string> shown;
    for (const auto& model : list->sourceArray())
        shown.push_back(model._id.value_or("<none>"));
    // Of five rows two remain: "text" and "list" are no dictionaries and "blob" cannot be decoded.
    // "odd" stands before "kept" because its time is the later one.
    EXPECT_EQ(shown, (std::vector<std::string>{"odd", "kept"}));
    EXPECT_TRUE(tester->shows("留着的收藏"));
    EXPECT_TRUE(list->errorView()->isHidden());
    // Paging past the damaged rows ends plainly.
    list->footerWithRefreshingInterface();
    list->footerWithRefreshingInterface();
    // Still two after paging twice: the skipped rows do not turn up later, and the shown ones are
    // not added again.
    EXPECT_EQ(list->sourceArray().size(), 2u);
}

}

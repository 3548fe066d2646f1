/*
 * Tests how the collection list on the server and the table on the device are kept in step. A list
 * reply replaces the table, a delete reply writes its rows back, and a failed list leaves the rows
 * alone. Other reads, such as paging and the look-up by address, go to the table without a
 * request. Most tests force a reply for the collections path and compare what the callback got
 * with what the table holds, as the two can differ in order and in size. The later tests use the
 * stub's own data and the sync that runs after login.
 */
#include "contacts/discover/CollectionBussiness.h"
#include "contacts/discover/CollectionSync.h"
#include "contacts/discover/DiscoverBusiness.h"
#include "core/net/SyncRequests.h"
#include "core/session/SyncManager.h"
#include "tests/contacts/discover/DiscoverFixture.h"

#include <gtest/gtest.h>

using vq::CollectionBussiness;
using vq::CollectionModel;
using vq::CollectionTable;

namespace {

class CollectionBussinessTest : public vqtest::DiscoverTest {
protected:
    using Models = CollectionBussiness::Models;

    OutcomeOf<Models> list(const std::string& count = "50")
    {
        vq::Collectioninterface interface;
        interface.init();
        interface.count = count;
        return run<Models>([&](CollectionBussiness::Success success, CollectionBussiness::Failure failure) {
            CollectionBussiness::getCollectionInfoFromServerWithInterface(interface, success, failure);
        });
    }

    // A delete answers with a list of collections, so its outcome has the same type as that of
    // list.
    OutcomeOf<Models> remove(const std::string& id)
    {
        vq::Collectioninterface interface;
        interface.init();
        interface.collection_id = id;
        return run<Models>([&](CollectionBussiness::Success success, CollectionBussiness::Failure failure) {
            CollectionBussiness::deleteCollectionInfoFromServerWithInterface(interface, success, failure);
        });
    }

    // Wraps the data in a successful reply. It is forced for the path whatever the method, so the
    // delete test can use it too.
    void forceList(const platform::Json& data)
    {
        stub().forceReply("/vq/collections", forced(platform::Json{{"return_code", "0"}, {"data", data}}.dump()));
    }

    static platform::Json element(const std::string& id, const std::string& createdAt)
    {
        return platform::json::keyValues(collection(id, createdAt));
    }

    // Reads up to 100 rows, above the 50 that the table keeps, so this limit cannot hide surplus
    // rows.
    static std::vector<std::string> tableIds() { return idsOf(CollectionTable::first(100)); }
};

TEST_F(CollectionBussinessTest, AListReplyReplacesTheRowsWritingTheFirstElementLast)
{
    CollectionTable::writeCollected(collection("900", "1765000000000"));
    forceList(platform::Json::array({element("2", "1765000000300"), element("3", "1765000000200"), element("1", "1765000000100")}));
    const auto outcome = list();
    ASSERT_TRUE(outcome.reply);
    // The callback gets the elements in the server's order 2, 3, 1, while the table gives 3, 2, 1.
    // Row 900 from before the reply is gone.
    EXPECT_EQ(idsOf(*outcome.reply), (std::vector<std::string>{"2", "3", "1"}));
    // Read back by position (the `_id`), not in reply order.
    EXPECT_EQ(tableIds(), (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(createdTimeText("2"), "1765000000300");
    EXPECT_EQ(row("3")->text1, "http://cms.example/a/3.jhtml");
    EXPECT_EQ(row("3")->type, "4");
    EXPECT_EQ(stub().requestLog().last("/vq/collections")->queryValue("count"), "50");
}

TEST_F(CollectionBussinessTest, AnEmptyOrMissingListEmptiesTheTable)
{
    // An empty list and a reply without data mean the same. A row is written before each, so that
    // there is something to remove.
    for (const auto& reply : {platform::Json{{"return_code", "0"}, {"data", platform::Json::array()}}, platform::Json{{"return_code", "0"}}}) {
        SCOPED_TRACE(reply.dump());
        CollectionTable::writeCollected(collection("900", "1765000000000"));
        stub().forceReply("/vq/collections", forced(reply.dump()));
        const auto outcome = list();
        ASSERT_TRUE(outcome.reply);
        EXPECT_TRUE(outcome.reply->empty());
        EXPECT_TRUE(rows().empty());
    }
}

TEST_F(CollectionBussinessTest, SixtyElementsLeaveTheFiftyNewest)
{
    // Ids 1060 down to 1001 go in with falling times. Fifty stay, 1060 to 1011, so 1010 is the
    // newest one dropped and 1011 the oldest one kept.
    platform::Json data = platform::Json::array();
    for (int i = 60; i >= 1; --i)
        data.push_back(element(std::to_string(1000 + i), std::to_string(1765000000000LL + i)));
    forceList(data);
    ASSERT_TRUE(list().reply);
    EXPECT_EQ(rows().size(), 50u);
    EXPECT_TRUE(row("1060"));
    EXPECT_FALSE(row("1010"));
    EXPECT_TRUE(row("1011"));
}

TEST_F(CollectionBussinessTest, ElementsWithoutAnIdWriteNoRow)
{
    auto blank = element("", "1765000000100");
    auto missing = element("x", "1765000000200");
    // Removing the key makes this differ from the element before it, whose id is there but empty.
    missing.erase("_id");
    forceList(platform::Json::array({blank, missing, element("4", "1765000000300")}));
    const auto outcome = list();
    ASSERT_TRUE(outcome.reply);
    // The callback still gets all three elements; the table alone leaves out those without an id.
    EXPECT_EQ(outcome.reply->size(), 3u);
    EXPECT_EQ(tableIds(), (std::vector<std::string>{"4"}));
}

TEST_F(CollectionBussinessTest, AFailedListKeepsTheRowsAndPassesTheTextOn)
{
    CollectionTable::writeCollected(collection("900", "1765000000000"));
    stub().forceReply("/vq/collections", forced(R"({"return_code":"1","error_code":"30600009","error_msg":"服务繁忙"})"));
    const auto outcome = list();
    EXPECT_TRUE(outcome.failed);
    // The server's text is passed on unchanged, so the caller can decide whether to show it.
    EXPECT_EQ(outcome.failureText, "服务繁忙");
    EXPECT_EQ(tableIds(), (std::vector<std::string>{"900"}));
}

TEST_F(CollectionBussinessTest, ADeleteReplyWritesItsRowsBackWithoutAddressInMilliseconds)
{
    forceList(platform::Json::array({element("7", "1765000000700")}));
    const auto outcome = remove("8");
    ASSERT_TRUE(outcome.reply);
    EXPECT_EQ(idsOf(*outcome.reply), (std::vector<std::string>{"7"}));
    EXPECT_EQ(stub().requestLog().last("/vq/collections")->method, "DELETE");
    EXPECT_EQ(stub().requestLog().last("/vq/collections")->queryValue("collection_id"), "8");
    ASSERT_TRUE(row("7"));
    // The row written back has no address, though the element in the reply had one.
    EXPECT_FALSE(row("7")->text1);
    EXPECT_EQ(createdTimeText("7"), "1765000000700");
    // The look-up goes by address, so after a delete this item is not found as collected even
    // though its row is there.
    EXPECT_FALSE(CollectionTable::isCollected("http://cms.example/a/7.jhtml"));
}

TEST_F(CollectionBussinessTest, PagingReadsGoNewerOrOlderThanARow)
{
    // Rows 101 to 125 are written one second apart, a higher id being newer.
    for (int i = 1; i <= 25; ++i)
        CollectionTable::writeCollected(collection(std::to_string(100 + i), std::to_string(1765000000000LL + i * 1000)));
    std::vector<CollectionModel> newer;
    // The model passed in has an empty time, so the starting point must come from the row with its
    // id. Fifteen rows are newer than 110, but the answer is limited to ten and begins with the
    // newest, 125.
    CollectionBussiness::getCollectionInfoFromRKTBServerWithHeaderInterFace(collection("110", ""),
        [&](const Models& models) { newer = models; }, nullptr);
    EXPECT_EQ(newer.size(), 10u);
    EXPECT_EQ(newer.front()._id, "125");
    std::vector<CollectionModel> older;
    // Nine rows are older than 110, fewer than a full page, and all of them come back, newest
    // first.
    CollectionBussiness::getCollectionInfoFromRKTBServerWithInterface(collection("110", ""),
        [&](const Models& models) { older = models; }, nullptr);
    EXPECT_EQ(idsOf(older), (std::vector<std::string>{"109", "108", "107", "106", "105", "104", "103", "102", "101"}));

    // No row has the id: nothing either way; no model at all: every row, older.
    bool answered = false;
    // The flag proves that the callback ran; without it, the check inside could be skipped and the
    // test would still pass.
    CollectionBussiness::getCollectionInfoFromRKTBServerWithHeaderInterFace(collection("999", ""), [&](const Models& models) {
        answered = true;
        EXPECT_TRUE(models.empty());
    }, nullptr);
    EXPECT_TRUE(answered);
    CollectionBussiness::getCollectionInfoFromRKTBServerWithInterface(collection("999", ""),
        [&](const Models& models) { EXPECT_TRUE(models.empty()); }, nullptr);
    // Without a model the older read has no starting point and gives all 25 rows, so the limit of
    // ten does not apply to it.
    CollectionBussiness::getCollectionInfoFromRKTBServerWithInterface(std::nullopt,
        [&](const Models& models) { EXPECT_EQ(models.size(), 25u); }, nullptr);
    CollectionBussiness::getCollectionInfoFromRKTBServerWithHeaderInterFace(std::nullopt,
        [&](const Models& models) { EXPECT_TRUE(models.empty()); }, nullptr);
}

TEST_F(CollectionBussinessTest, TheCollectedLookUpBindsTheAddress)
{
    CollectionTable::writeCollected(collection("1", "1765000000000", "http://cms.example/a/1.jhtml"));
    EXPECT_TRUE(CollectionTable::isCollected("http://cms.example/a/1.jhtml"));
    // Quotes and comment marks in an address are compared as plain text and not read as SQL, so
    // neither of these matches the stored row.
    EXPECT_FALSE(CollectionTable::isCollected("x' OR '1'='1"));
    EXPECT_FALSE(CollectionTable::isCollected("http://cms.example/a/1.jhtml' --"));
    EXPECT_FALSE(CollectionTable::isCollected(""));
}

TEST_F(CollectionBussinessTest, TheServerKeepsEachParentsCollections)
{
    const auto listed = list();
    ASSERT_TRUE(listed.reply);
    // These two are in the stub's data for this parent from the start, newest first.
    EXPECT_EQ(idsOf(*listed.reply), (std::vector<std::string>{"5003", "5002"}));
    EXPECT_EQ(row("5003")->text1, page("articles/3103.jhtml"));

    vq::DiscoverInterface interface;
    interface.init();
    interface.type = "4";
    interface.title = "春季幼儿护理小贴士";
    interface.address = page("articles/3101.jhtml");
    const auto collected = run<CollectionModel>([&](vq::DiscoverBusiness::Success success, vq::DiscoverBusiness::Failure failure) {
        vq::DiscoverBusiness::collectionPushInter(interface, success, failure);
    });
    ASSERT_TRUE(collected.reply);
    EXPECT_EQ(collected.reply->_id, "5101");
    // The collect request writes nothing itself.
    EXPECT_FALSE(row("5101"));
    const auto body = platform::ParsedJson::parse(stub().requestLog().last("/vq/collections")->body);
    EXPECT_EQ(body.value("type", ""), "4");
    // A field that was not set is left out of the body instead of being sent empty.
    EXPECT_FALSE(body.contains("cover"));

    ASSERT_TRUE(remove("5002").reply);
    // The list now shows both changes on the server: the new 5101 comes first and 5002 is gone.
    EXPECT_EQ(idsOf(*list().reply), (std::vector<std::string>{"5101", "5003"}));
    // A second delete of the same id fails with the server's text.
    EXPECT_EQ(remove("5002").failureText, "该收藏不存在");
}

TEST_F(CollectionBussinessTest, TheAfterLoginSyncFillsTheTable)
{
    // The requests and the collection source have to be connected before the sync is started,
    // since the sync manager reaches the collections through them.
    vq::installSyncRequests();
    vq::connectCollectionSync();
    vq::SyncManager::syncConlletionData();
    // The sync answers through the loop, so the rows are waited for rather than read at once.
    EXPECT_TRUE(loop().runUntil([] { return rows().size() == 2; }));
    EXPECT_EQ(tableIds(), (std::vector<std::string>{"5003", "5002"}));
    EXPECT_EQ(stub().requestLog().last("/vq/collections")->queryValue("count"), "50");
    // Source and requests are static and would outlive this test, so both are cleared for the
    // tests that follow.
    vq::SyncManager::setCollectionSource(nullptr);
    vq::SyncManager::setRequests({});
}

}

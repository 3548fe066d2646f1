/*
 * Checks how push payloads become rows of the message table, and how those rows are capped, read
 * back and cleared. A payload is mapped from JSON to a GeTuiResultModel, passed to
 * insertGeTuiInfoToDB, and then looked up either through DBBusinessUtil or straight in the table
 * through the shared XGRKTBTool. The parameterized part covers payloads with absent or empty keys,
 * which the insert fills from the message time or, failing that, from the clock.
 */
#include "core/push/DBBusinessUtil.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "platform/json/JsonMapper.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vq::DBBusinessUtil;
using vq::GeTuiResultModel;

namespace {

// The one value at fills both operated_at and pos, so rows built here have the same order by time
// and by position.
GeTuiResultModel message(const std::string& service, const std::string& operate, const std::string& item,
    const std::string& at)
{
    return platform::json::mapObject<GeTuiResultModel>(
        Json { { "service_type", service }, { "operate_type", operate }, { "item_id", item }, { "operated_at", at },
            { "pos", at }, { "summary_content", "s-" + item } });
}

class PushStorageTest : public vqtest::SessionTest {
protected:
    std::vector<std::string> ids(const std::vector<vq::QRMZKeyValueItem>& rows)
    {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(row.itemId);
        return out;
    }
    // Takes the model by value because the insert writes filled-in keys back into its argument.
    // The copy gives it something modifiable even when the caller passes a temporary.
    void store(GeTuiResultModel m) { DBBusinessUtil::insertGeTuiInfoToDB(m); }
    int count() { return vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTablePushMessage); }
};

TEST_F(PushStorageTest, PayloadMapsNumbersToTextAndTheRowCarriesTheMessage)
{
    // Three fields arrive as JSON numbers and must be mapped to text, so 77 becomes the row id
    // "77". The time goes the other way: the text "1765612800" ends up in a numeric column.
    auto m = platform::json::mapObject<GeTuiResultModel>(Json { { "service_type", 1 }, { "operate_type", 3 },
        { "item_id", 77 }, { "operated_at", "1765612800" }, { "pos", "5" }, { "operator_name", "王老师" },
        { "unexpected", "dropped" } });
    DBBusinessUtil::insertGeTuiInfoToDB(m);
    auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("3"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].itemId, "77");
    EXPECT_EQ(rows[0].type, "1");
    EXPECT_EQ(rows[0].text1, "3");
    EXPECT_EQ(rows[0].position, "5");
    EXPECT_DOUBLE_EQ(rows[0].createdTime, 1765612800);
    EXPECT_EQ((*rows[0].itemResult)["operator_name"], "王老师");
    // A key the model has no property for is lost in the mapping, and a property that was never
    // set is left out of the stored JSON instead of being written as null.
    EXPECT_FALSE(rows[0].itemResult->contains("unexpected"));
    EXPECT_FALSE(rows[0].itemResult->contains("label"));
}

TEST_F(PushStorageTest, TheFiftyFirstMessagePushesOutTheSmallestOperatedAt)
{
    // Fills the table to its limit with times 1000 to 1049, so m0 holds the smallest one. The next
    // insert must keep the count at 50 by removing m0, not by refusing the new row.
    for (int i = 0; i < 50; ++i)
        store(message("1", "1", "m" + std::to_string(i), std::to_string(1000 + i)));
    store(message("1", "1", "late", "2000"));
    EXPECT_EQ(count(), 50);
    EXPECT_FALSE(vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("m0", vq::kTablePushMessage));
    EXPECT_TRUE(vq::XGRKTBTool::sharedRKTBManager().getDBObjectById("late", vq::kTablePushMessage));
}

TEST_F(PushStorageTest, SameItemIdKeepsOneRowTheLaterOne)
{
    store(message("3", "2", "x", "100"));
    // The item id is the row's key, so this second message replaces the stored one although its
    // time and content differ.
    auto later = message("3", "2", "x", "101");
    later.summary_content = "later";
    store(later);
    auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("3", std::string("2"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ((*rows[0].itemResult)["summary_content"], "later");
}

struct FillCase {
    const char* name;
    Json payload;
    // The expected time is kept as text like the payload's and parsed only for the comparison with
    // the numeric column.
    std::string id, position, createdTime;
};

class FillInTest : public PushStorageTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillInTest, EmptyKeysAreFilledFromTheTime)
{
    const auto& c = GetParam();
    auto m = platform::json::mapObject<GeTuiResultModel>(c.payload);
    DBBusinessUtil::insertGeTuiInfoToDB(m);
    // The filled-in id must be visible in the caller's model too, not just in the row.
    EXPECT_EQ(m.item_id, c.id);
    auto rows = DBBusinessUtil::getGeTuiInfoByServiceType("4", std::nullopt);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].itemId, c.id);
    EXPECT_EQ(rows[0].position, c.position);
    EXPECT_DOUBLE_EQ(rows[0].createdTime, std::stod(c.createdTime));
}

// The fixture's virtual clock reads 1765612800 and the test machine runs on UTC.
INSTANTIATE_TEST_SUITE_P(FillIns, FillInTest,
    ::testing::Values(
        FillCase { "AllGiven", { { "service_type", "4" }, { "item_id", "i" }, { "pos", "p" }, { "operated_at", "9" } }, "i", "p", "9" },
        FillCase { "NoIdNoPos", { { "service_type", "4" }, { "operated_at", "123" } }, "123", "123", "123" },
        FillCase { "EmptyTexts", { { "service_type", "4" }, { "item_id", "" }, { "pos", "" }, { "operated_at", "" } },
            "1765612800", "1765612800", "1765612800" },
        FillCase { "NothingButService", { { "service_type", "4" } }, "1765612800", "1765612800", "1765612800" }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PushStorageTest, ReadAndClearByServiceAndOperateType)
{
    store(message("1", "1", "a", "1"));
    store(message("1", "2", "b", "2"));
    store(message("1", "2", "c", "3"));
    store(message("7", "1", "d", "4"));
    store(message("2", "1", "e", "5"));

    // The newest message comes first: c was stored with 3, b with 2 and a with 1.
    EXPECT_EQ(ids(DBBusinessUtil::getGeTuiInfoByServiceType("1", std::nullopt)), (std::vector<std::string> { "c", "b", "a" }));
    // An empty operate type filters nothing, just like an absent one.
    EXPECT_EQ(ids(DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string(""))).size(), 3u);
    EXPECT_EQ(ids(DBBusinessUtil::getGeTuiInfoByServiceType("1", std::string("2"))), (std::vector<std::string> { "c", "b" }));
    // The whole text is taken as the service type. No row has that type, so the condition written
    // inside it does not widen the result.
    EXPECT_TRUE(DBBusinessUtil::getGeTuiInfoByServiceType("1 or 1=1", std::nullopt).empty());

    DBBusinessUtil::clearGeTuiInfoByServiceType("1", std::string("2"));
    EXPECT_EQ(ids(DBBusinessUtil::getGeTuiInfoByServiceType("1", std::nullopt)), std::vector<std::string> { "a" });
    DBBusinessUtil::clearGeTuiInfoByServiceType("7", std::nullopt);
    EXPECT_TRUE(DBBusinessUtil::getGeTuiInfoByServiceType("7", std::nullopt).empty());
    DBBusinessUtil::deleteGeTuiInfoById(std::string("e"));
    // Of five rows, the first clear took b and c, the second took d and the delete took e, which
    // leaves only a.
    EXPECT_EQ(count(), 1);
}

}

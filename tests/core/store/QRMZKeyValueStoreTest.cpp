/*
 * Exercises the key-value store on a real SQLite file in a temporary folder: inserts, updates,
 * ordering, paging, trimming, conditions and reopening. Objects go in as JSON, rest in the `json`
 * column as an archive, and come back as items with their other columns. Where a test needs
 * damaged bytes or the true content of the file, helpers open a second SQLite connection and go
 * past the store. Reads distinguish an empty optional, given for a refused table name, from an
 * empty list, given for a table without rows.
 */
#include "core/store/QRMZKeyValueStore.h"
#include "platform/foundation/Clock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <functional>
#include <sqlite3.h>

using vq::Json;
using vq::QRMZKeyValueStore;
using vq::StoreCondition;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    // An absent result and an empty one both become an empty list here, so tests that care about
    // the difference check the optional itself.
    std::vector<std::string> ids(const std::optional<QRMZKeyValueStore::Items>& items)
    {
        std::vector<std::string> out;
        if (items) {
            for (const auto& item : *items)
                out.push_back(item.itemId);
        }
        return out;
    }

    // Creates the table first, so a test can name a new one freely. Reusing an id replaces that
    // row, and a maxCount of 0 switches trimming off.
    void put(const std::string& id, const std::string& position, const std::string& createdTime, int maxCount = 0,
        const std::string& table = "T")
    {
        store->createCustomTableWithName(table);
        store->insertwithId(id, Json { { "id", id } }, std::nullopt, position, table, createdTime, maxCount);
    }

    // Writes raw bytes into the `json` column, as a damaged or foreign file would hold them.
    void writeRawBlob(const std::string& id, const std::string& bytes)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dir.file("t.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "UPDATE T set json = ? where id = ?", -1, &statement, nullptr);
        sqlite3_bind_blob(statement, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        // An UPDATE that matches no row also ends in SQLITE_DONE, so the row has to be put before
        // its bytes are overwritten.
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

    // The ids the file itself holds, read past the store.
    std::vector<std::string> idsInFile()
    {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and
        // so does not compile in a function that returns one.
        EXPECT_EQ(sqlite3_open(dir.file("t.sqlite").c_str(), &db), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT id from T ORDER BY id", -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }

    void SetUp() override { store->createCustomTableWithName("T"); }

    // The folder must be declared before the store: the store's initializer needs its path, and
    // members are destroyed in reverse, so the fixture lets go of the store before the folder is
    // removed.
    vqtest::TempDir dir;
    std::shared_ptr<QRMZKeyValueStore> store = QRMZKeyValueStore::initWithDBWithPath(dir.file("t.sqlite"));
};

TEST_F(KeyValueStoreTest, RowsComeBackWithEveryColumnAndTheObject)
{
    Json object = { { "moment_id", "m1" }, { "count", 3 }, { "ok", true }, { "none", nullptr },
        { "list", { 1.5, "two", Json::object() } }, { "nested", { { "b", "x" }, { "a", -7 } } } };
    store->insertwithId("m1", object, "2", "100", "T", "1765612800", 0, "t1", std::nullopt, "t3");

    auto item = store->getobjById("m1", "T");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemId, "m1");
    EXPECT_EQ(item->type, "2");
    EXPECT_EQ(item->position, "100");
    EXPECT_EQ(item->text1, "t1");
    EXPECT_FALSE(item->text2);
    EXPECT_EQ(item->text3, "t3");
    // The time is handed in as text and comes back as a number.
    EXPECT_DOUBLE_EQ(item->createdTime, 1765612800);
    ASSERT_TRUE(item->itemResult);
    EXPECT_EQ(*item->itemResult, object);
    EXPECT_EQ(item->itemResult->dump(), object.dump());  // key order kept
}

TEST_F(KeyValueStoreTest, InsertNeedsIdObjectPositionAndAnAcceptedTable)
{
    store->insertwithId(std::nullopt, Json("x"), std::nullopt, "1", "T", 0);
    store->insertwithId("a", std::nullopt, std::nullopt, "1", "T", 0);
    store->insertwithId("b", Json("x"), std::nullopt, std::nullopt, "T", 0);
    // A discarded Json is a present argument that holds no value, so there is nothing to archive
    // and the insert must be dropped just like those with a missing part.
    store->insertwithId("c", Json(Json::value_t::discarded), std::nullopt, "1", "T", 0);
    EXPECT_TRUE(ids(store->getAllItemsFromTable("T")).empty());
}

// The names cover empty text, a space, both kinds of quote and a non-ASCII letter. A refused name
// reads as an absent result, unlike a valid name whose table is merely missing; that one is
// created and reads as an empty list.
TEST_F(KeyValueStoreTest, RefusedTableNamesDoNothingAndReadAsNothing)
{
    for (std::string table : { "", "a b", "x\"; DROP TABLE T; --", "t'1", "名" }) {
        SCOPED_TRACE(table);
        store->insertwithId("1", Json("x"), std::nullopt, "1", table, 0);
        EXPECT_FALSE(store->getAllItemsFromTable(table));
        EXPECT_FALSE(store->getobjById("1", table));
        EXPECT_FALSE(store->getObjItemWithSearchCondition(std::nullopt, 0, table));
    }
}

TEST_F(KeyValueStoreTest, ReadingAMissingTableCreatesItEmpty)
{
    auto items = store->getAllItemsFromTable("Fresh_1");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->empty());
    store->close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("t.sqlite").c_str(), &db), SQLITE_OK);
    int found = 0;
    // Looks in the schema through a separate connection, after the store is closed, to prove that
    // the table was really made by the read. The callback returns 0 because any other value would
    // abort the query.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master WHERE name = 'Fresh_1'",
        [](void* out, int, char** values, char**) { *static_cast<int*>(out) = std::atoi(values[0]); return 0; },
        &found, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(found, 1);
}

// One insert into a table that already holds 50 rows, r0 being the oldest, and what should remain
// afterwards.
struct TrimCase {
    const char* name;
    int maxCount;
    std::string newId;       // an id already stored replaces that row
    std::size_t expectedRows;
    bool oldestSurvives;
};

class TrimTest : public KeyValueStoreTest, public ::testing::WithParamInterface<TrimCase> {};

TEST_P(TrimTest, FullTableLosesItsOldestRowBeforeTheWrite)
{
    const auto& c = GetParam();
    // createdTime texts 1000..1049: "1000" is the smallest text.
    for (int i = 0; i < 50; ++i)
        put("r" + std::to_string(i), "p", std::to_string(1000 + i));
    put(c.newId, "p", "2000", c.maxCount);
    auto rows = ids(store->getAllItemsFromTable("T"));
    EXPECT_EQ(rows.size(), c.expectedRows);
    const bool oldest = std::find(rows.begin(), rows.end(), "r0") != rows.end();
    EXPECT_EQ(oldest, c.oldestSurvives);
}

// At a limit of 50 the table counts as full, so r0 goes before the write. A new id brings 49 back
// to 50; r7 replaces its own row and leaves 49; r0 is removed and then written again, which makes
// 50 with r0 present. A limit of 60 still has room, so 51 rows remain.
INSTANTIATE_TEST_SUITE_P(Limits, TrimTest,
    ::testing::Values(TrimCase { "NewIdKeepsFifty", 50, "new", 50, false },
        TrimCase { "ReplacedIdLeavesFortyNine", 50, "r7", 49, false },
        TrimCase { "ReplacingTheOldestKeepsFifty", 50, "r0", 50, true },
        TrimCase { "ZeroNeverTrims", 0, "new", 51, true },
        TrimCase { "RoomLeftNeverTrims", 60, "new", 51, true }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyValueStoreTest, OrderingIsByTextOfPositionThenCreatedTime)
{
    put("a", "9", "1");
    put("b", "10", "1");
    put("c", "5", "999");
    put("d", "5", "1000");
    // "9" > "5" > "10" as texts; within "5", "999" > "1000".
    EXPECT_EQ(ids(store->getAllItemsFromTable("T")), (std::vector<std::string> { "a", "c", "d", "b" }));
    // The limit is applied after sorting, so these are the first two of the order above.
    EXPECT_EQ(ids(store->getAnyCount(2, "T")), (std::vector<std::string> { "a", "c" }));
}

struct PageCase {
    const char* name;
    // Without an id there is no row to page around, and the whole table is returned.
    std::optional<std::string> id;
    bool newer;
    // A count of 0 means no limit.
    int count;
    std::vector<std::string> expected;
};

class PageTest : public KeyValueStoreTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageTest, PagesAroundARow)
{
    // Same position; createdTime texts "1".."5" (id = time) and "35", which sorts between "3" and "4".
    for (int i = 1; i <= 5; ++i)
        put(std::to_string(i), "p", std::to_string(i));
    put("o'brien", "p", "35");
    const auto& c = GetParam();
    EXPECT_EQ(ids(store->getCustomObjItemsWithobjId(c.id, c.newer, c.count, "T")), c.expected);
}

// The row named by the id is left out of its own page. "NewerLimited" shows that the limit counts
// from the newest end: after row 1 with a count of 2 come 5 and 4, not the nearest rows 2 and 3.
// The quoted id has time "35", so the rows older than it are 3, 2 and 1.
INSTANTIATE_TEST_SUITE_P(Pages, PageTest,
    ::testing::Values(PageCase { "OlderThanThree", "3", false, 0, { "2", "1" } },
        PageCase { "NewerThanThree", "3", true, 0, { "5", "4", "o'brien" } },
        PageCase { "NewerLimited", "1", true, 2, { "5", "4" } },
        PageCase { "UnknownIdGivesNothing", "404", false, 0, {} },
        PageCase { "NoIdGivesAll", std::nullopt, false, 0, { "5", "4", "o'brien", "3", "2", "1" } },
        PageCase { "QuoteInId", "o'brien", false, 0, { "3", "2", "1" } }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyValueStoreTest, AnIdWithAQuoteIsJustAnId)
{
    const std::string id = "x' OR '1'='1";
    put("keep", "p", "1");
    put(id, "p", "2");
    ASSERT_TRUE(store->getobjById(id, "T"));
    EXPECT_FALSE(store->getobjById("x", "T"));
    store->deleteObjectById(id, "T");
    EXPECT_EQ(ids(store->getAllItemsFromTable("T")), std::vector<std::string> { "keep" });
    // Pasted between quotes in an SQL list, this text would read as two ids and delete "keep". As
    // one bound value it matches no row.
    store->deleteObjectsByIdArray({ "a' , 'keep" }, "T");
    EXPECT_EQ(ids(store->getAllItemsFromTable("T")), std::vector<std::string> { "keep" });
}

TEST_F(KeyValueStoreTest, UnreadableObjectDisappearsOnFirstRead)
{
    put("good", "p", "1");
    put("bad", "p", "2");
    // The second sample has a valid binary property list header followed by junk, so checking the
    // header alone would not catch it. Its explicit length of 10 is the eight header bytes plus
    // two.
    for (std::string garbage : { std::string("not an archive"), std::string("bplist00\xff\xff", 10) }) {
        SCOPED_TRACE(garbage);
        // The read in the previous round removed this row, so it has to be written again before
        // its bytes can be damaged.
        put("bad", "p", "2");
        writeRawBlob("bad", garbage);
        EXPECT_EQ(ids(store->getAllItemsFromTable("T")), std::vector<std::string> { "good" });
        EXPECT_FALSE(store->getobjById("bad", "T"));
    }
}

// Looks at the file rather than at the store's answer, since a store that merely skipped the bad
// row would return the same items. Both ways of reading must delete it.
TEST_F(KeyValueStoreTest, AnUnreadableRowIsDeletedFromTheFileByTheReadThatMeetsIt)
{
    struct Case {
        const char* name;
        std::function<void(QRMZKeyValueStore&)> read;
    };
    const std::vector<Case> cases{
        {"by id", [](QRMZKeyValueStore& s) { s.getobjById("bad", "T"); }},
        {"whole table", [](QRMZKeyValueStore& s) { s.getAllItemsFromTable("T"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put("good", "p", "1");
        put("bad", "p", "2");
        writeRawBlob("bad", "not an archive");
        // Confirms that the damaged row is on disk before the read, so its absence afterwards is
        // the work of that read.
        ASSERT_EQ(idsInFile(), (std::vector<std::string> { "bad", "good" }));
        c.read(*store);
        EXPECT_EQ(idsInFile(), std::vector<std::string> { "good" });
    }
}

// Rows 1 and 2 share type "1", and rows 1 and 3 share text1 "2", so the two conditions joined
// leave row 1 alone. A value is compared as a whole, and a column name carrying SQL finds nothing.
TEST_F(KeyValueStoreTest, ConditionsMatchBoundValuesOnLayoutColumnsOnly)
{
    store->insertwithId("1", Json("a"), "1", "p", "T", std::nullopt, 0, "2", std::nullopt, std::nullopt);
    store->insertwithId("2", Json("b"), "1", "p", "T", std::nullopt, 0, "3", std::nullopt, std::nullopt);
    store->insertwithId("3", Json("c"), "7", "p", "T", std::nullopt, 0, "2", std::nullopt, std::nullopt);
    EXPECT_EQ(ids(store->getObjItemWithSearchCondition(StoreCondition::where("type", "1"), 0, "T")).size(), 2u);
    EXPECT_EQ(ids(store->getObjItemWithSearchCondition(StoreCondition::where("type", "1").andWhere("text1", "2"), 0, "T")),
        std::vector<std::string> { "1" });
    EXPECT_TRUE(ids(store->getObjItemWithSearchCondition(StoreCondition::where("type", "1 OR 1=1"), 0, "T")).empty());
    EXPECT_TRUE(ids(store->getObjItemWithSearchCondition(StoreCondition::where("1=1 OR type", "x"), 0, "T")).empty());

    store->deleteObjByCondition(StoreCondition::where("json", "x"), "T");
    // An empty condition must not be taken to mean the whole table; all three rows are still there
    // after this call.
    store->deleteObjByCondition(StoreCondition(), "T");
    EXPECT_EQ(ids(store->getAllItemsFromTable("T")).size(), 3u);
    store->deleteObjByCondition(StoreCondition::where("type", "1"), "T");
    EXPECT_EQ(ids(store->getAllItemsFromTable("T")), std::vector<std::string> { "3" });
}

TEST_F(KeyValueStoreTest, UpdatesWriteObjectTypeAndTextsButNeverIdOrPosition)
{
    store->insertwithId("1", Json("old"), "t", "p", "T", "5", 0, "a", "b", "c");
    store->updateWithId("1", std::string("position"), Json("zzz"), "T");
    store->updateWithId("1", std::string("id"), Json("2"), "T");
    // A column name that smuggles in a second assignment must change nothing: the type is still
    // "t" and text2 still "b" below.
    store->updateWithId("1", std::string("type = 'x', text2"), Json("q"), "T");
    store->updateWithId("1", Json("new"), std::nullopt, "ignored", "T");
    auto item = store->getobjById("1", "T");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemResult, Json("new"));
    EXPECT_EQ(item->type, "t");  // no type given: kept
    EXPECT_EQ(item->position, "p");
    EXPECT_EQ(item->text2, "b");
    EXPECT_DOUBLE_EQ(item->createdTime, 5);

    // Arguments left empty keep what is stored, so this call changes the type and text2 while the
    // object from the earlier update stays.
    store->updateWithId("1", std::nullopt, "t2", std::nullopt, "T", std::nullopt, "B", std::nullopt);
    item = store->getobjById("1", "T");
    EXPECT_EQ(item->type, "t2");
    EXPECT_EQ(item->text2, "B");
    EXPECT_EQ(item->itemResult, Json("new"));
}

TEST_F(KeyValueStoreTest, UnarchivableUpdateLeavesTheRowAsItWas)
{
    store->insertwithId("1", Json { { "k", "v" } }, "t", "p", "T", 0);
    // The object cannot be archived, so the old one is kept, but the type given in the same call
    // is still written.
    store->updateWithId("1", Json(Json::value_t::discarded), "t2", std::nullopt, "T");
    auto item = store->getobjById("1", "T");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->itemResult, (Json { { "k", "v" } }));
    EXPECT_EQ(item->type, "t2");
}

TEST_F(KeyValueStoreTest, ReopenedStoreFindsEveryRowItWrote)
{
    for (int i = 0; i < 30; ++i)
        put(std::to_string(i), std::to_string(100 + i), std::to_string(1000 + i), 0, "A");
    put("x", "1", "1", 0, "B");
    store->close();
    // A closed store may answer with an absent result or an empty list; value_or lets the check
    // accept either.
    EXPECT_FALSE(store->getAllItemsFromTable("A").value_or(QRMZKeyValueStore::Items {}).size());

    auto reopened = QRMZKeyValueStore::initWithDBWithPath(dir.file("t.sqlite"));
    auto rows = reopened->getAllItemsFromTable("A");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 30u);
    // Positions run from "100" to "129" and the highest comes first, so id 29 leads.
    EXPECT_EQ(rows->front().itemId, "29");
    EXPECT_EQ(rows->front().itemResult, (Json { { "id", "29" } }));
    EXPECT_EQ(ids(reopened->getAllItemsFromTable("B")), std::vector<std::string> { "x" });
}

// The comparison includes equality: an empty table satisfies 0, and two rows satisfy 2 but not 3.
TEST_F(KeyValueStoreTest, CountIsCompareGreaterOrEqual)
{
    EXPECT_TRUE(store->getDbObjCountIsMoreThanTheDefaultCount(0, "T"));
    put("1", "p", "1");
    put("2", "p", "2");
    EXPECT_TRUE(store->getDbObjCountIsMoreThanTheDefaultCount(2, "T"));
    EXPECT_FALSE(store->getDbObjCountIsMoreThanTheDefaultCount(3, "T"));
    store->clearTable("T");
    EXPECT_TRUE(ids(store->getAllItemsFromTable("T")).empty());
}

// The result is shifted by the process's time zone and the fraction is dropped. In Shanghai, eight
// hours or 28800 seconds are added to 1765612800, giving 1765641600; in UTC the number stays as it
// is.
TEST(KeyValueStoreTime, DefaultCreatedTimeIsLocalWallClockSeconds)
{
    auto clock = platform::VirtualClock::install(1765612800.75);
    setenv("TZ", "Asia/Shanghai", 1);
    // The C library may keep using the old zone until tzset reads the changed variable.
    tzset();
    EXPECT_EQ(QRMZKeyValueStore::getEastEightDistrictsTimeString(), "1765641600");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(QRMZKeyValueStore::getEastEightDistrictsTimeString(), "1765612800");
    platform::Clock::useSystemClock();
}

}

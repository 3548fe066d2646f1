/*
 * Checks the shared XGRKTBTool, which sends object reads and writes to whichever database file is
 * open in the sandbox's documents folder. With no store set, the next use opens one, named after
 * the saved user id or, when that is absent or unusable, the fallback `vxq.sqlite`. Once a store
 * is open, the tests switch files by calling createCustomDBWithName or by clearing the store
 * first. Results are checked through the tool, and through the file system or a separate SQLite
 * connection where the file itself matters.
 */
#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>

using vq::Json;
using vq::StoreCondition;
using vq::XGRKTBTool;

namespace {

class ObjectTableFacadeTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The tool is shared by the whole process, so a store left over from another test would
        // still be in use here. Clearing it makes the first access open a file in this test's
        // sandbox.
        tool().setStoreManger(nullptr);
    }
    void TearDown() override
    {
        // Done before the base teardown, in the reverse order of SetUp, so the tool gives up its
        // store while the sandbox fixture is still in place.
        tool().setStoreManger(nullptr);
        SandboxTest::TearDown();
    }

    XGRKTBTool& tool() { return XGRKTBTool::sharedRKTBManager(); }
    std::filesystem::path documents() { return platform::Sandbox::documents(); }
    // Asking for the name is itself a use: when no store is set, this call opens one. Several
    // tests rely on that to see which file gets chosen.
    std::string openFile() { return std::filesystem::path(tool().storeManger()->path()).filename().string(); }

    std::vector<std::string> ids(const std::optional<XGRKTBTool::Items>& items)
    {
        std::vector<std::string> out;
        for (const auto& item : items.value_or(XGRKTBTool::Items {}))
            out.push_back(item.itemId);
        return out;
    }

    bool tableExists(const std::string& file, const std::string& table)
    {
        sqlite3* db = nullptr;
        // Opened read-only and without the create flag, so looking for a table in a missing file
        // does not bring that file into being.
        if (sqlite3_open_v2((documents() / file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            // SQLite usually hands back a handle even when opening fails, and it has to be closed
            // as well.
            sqlite3_close(db);
            return false;
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        const bool found = sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return found;
    }
};

TEST_F(ObjectTableFacadeTest, FirstUseWithoutUserOpensFallbackFileThenLoginSwitchesToTheUsersFile)
{
    tool().insertDBwithId("a", std::nullopt, "1", Json("before login"), std::nullopt);
    EXPECT_EQ(openFile(), "vxq.sqlite");
    EXPECT_TRUE(tableExists("vxq.sqlite", vq::kTableDefault));

    vq::saveUserDefault(platform::Value("20001"), vq::kUserDefaultCurrentUserId);
    // Without a name, the file is chosen from the user id saved just before, so the id must be
    // saved first.
    tool().createCustomDBWithName(std::nullopt);
    EXPECT_EQ(openFile(), "20001.sqlite");
    // Rows written before login stay in the fallback file and are not carried over to the user's.
    EXPECT_FALSE(tool().getDBObjectById("a", vq::kTableDefault));
    tool().insertDBwithId("b", std::nullopt, "1", Json("after login"), std::nullopt);
    EXPECT_TRUE(tool().getDBObjectById("b", vq::kTableDefault));
    EXPECT_TRUE(std::filesystem::exists(documents() / "vxq.sqlite"));
}

struct FileCase {
    std::optional<std::string> userId;
    std::string file;
};

class DatabaseFileTest : public ObjectTableFacadeTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(DatabaseFileTest, UserIdNamesTheFileOnlyWhenItIsSafe)
{
    const auto& c = GetParam();
    // With no id nothing is saved, which keeps "never set" apart from the case of an id saved as
    // empty text.
    if (c.userId)
        vq::saveUserDefault(platform::Value(*c.userId), vq::kUserDefaultCurrentUserId);
    EXPECT_EQ(openFile(), c.file);
    EXPECT_TRUE(std::filesystem::exists(documents() / c.file));
}

// Letters, digits, underscore and hyphen are accepted and get ".sqlite" appended. A path, a quote,
// a space or non-ASCII letters send the user to the fallback file.
INSTANTIATE_TEST_SUITE_P(Files, DatabaseFileTest,
    ::testing::Values(FileCase { std::nullopt, "vxq.sqlite" }, FileCase { "", "vxq.sqlite" },
        FileCase { "Ab_9-x", "Ab_9-x.sqlite" }, FileCase { "../../etc/x", "vxq.sqlite" },
        FileCase { "u'1", "vxq.sqlite" }, FileCase { "a b", "vxq.sqlite" }, FileCase { "张三", "vxq.sqlite" }));

// A name given explicitly is used as it stands, with no ".sqlite" added. One that would climb out
// of the documents folder is refused, and the fallback file is opened instead.
TEST_F(ObjectTableFacadeTest, NamedFileIsOpenedExactlyAndOnlyInsideDocuments)
{
    tool().createCustomDBWithName("custom.db");
    EXPECT_EQ(openFile(), "custom.db");
    tool().createCustomDBWithName("../outside.db");
    EXPECT_EQ(openFile(), "vxq.sqlite");
    EXPECT_FALSE(std::filesystem::exists(documents().parent_path() / "outside.db"));
}

TEST_F(ObjectTableFacadeTest, InsertWithoutTableGoesToTheDefaultTableAndWithoutIdNowhere)
{
    tool().insertDBwithId("1", "t", "p", Json { { "k", 1 } }, std::nullopt);
    tool().insertDBwithId(std::nullopt, "t", "p", Json { { "k", 2 } }, std::nullopt);
    EXPECT_EQ(ids(tool().getAllObjsFromTable(vq::kTableDefault)), std::vector<std::string> { "1" });
}

// As writing the rows one by one would: a named table is made only once some row has an id.
TEST_F(ObjectTableFacadeTest, RowsWrittenTogetherMakeTheirTableOnlyWhenARowHasAnId)
{
    const XGRKTBTool::Row withoutId { std::nullopt, Json("x"), "t", "p", std::nullopt, std::nullopt, std::nullopt,
        std::nullopt };
    tool().insertRows({}, 0, std::string("Batch_Empty"));
    tool().insertRows({ withoutId }, 0, std::string("Batch_NoId"));
    XGRKTBTool::Row withId = withoutId;
    withId.id = "1";
    // Of these two rows just the one with an id is stored, and without a table name it lands in
    // the default table.
    tool().insertRows({ withoutId, withId }, 0, std::nullopt);
    const std::string file = openFile();
    EXPECT_FALSE(tableExists(file, "Batch_Empty"));
    EXPECT_FALSE(tableExists(file, "Batch_NoId"));
    EXPECT_EQ(ids(tool().getAllObjsFromTable(vq::kTableDefault)), std::vector<std::string> { "1" });
}

// On an empty table the helpers return an absent result instead of an empty list. The text
// "(null)" as an id also yields nothing, as a missing id does. getAllObjsFromTable differs: it
// returns a list that is present but empty.
TEST_F(ObjectTableFacadeTest, ReadHelpersAnswerNothingRatherThanEmpty)
{
    const std::string table = "Collection_Table";
    EXPECT_FALSE(tool().getObjWithCount(0, table));
    EXPECT_FALSE(tool().getObjOnlyResultWithCount(5, table));
    EXPECT_FALSE(tool().getLastObjFromTable(table));
    EXPECT_FALSE(tool().getNewTenObjectById(std::string("(null)"), table));
    EXPECT_FALSE(tool().getNewTenObjectById(std::nullopt, table));
    EXPECT_FALSE(tool().getDBObjectById(std::nullopt, table));
    EXPECT_FALSE(tool().getObjectByType(std::nullopt, table));
    ASSERT_TRUE(tool().getAllObjsFromTable(table));
    EXPECT_TRUE(tool().getAllObjsFromTable(table)->empty());
}

TEST_F(ObjectTableFacadeTest, ReadHelpersOnRows)
{
    const std::string table = "Collection_Table";
    // Ids double as createdTime so the page reads have a known order.
    for (int i = 10; i < 25; ++i) {
        const auto id = std::to_string(i);
        // Fifteen rows, 10 to 24, with the id also serving as position and creation time. Eight of
        // them are even and seven odd.
        tool().insertDBwithId(id, i % 2 ? "odd" : "even", id, id, Json { { "n", i } }, table, 0,
            "http://127.0.0.1/a/" + id, std::nullopt, std::nullopt);
    }
    // Position "9" is the highest text while time "09" is the lowest, so this row leads when
    // sorted by position yet counts as older than all the others. That is why it appears first
    // among the rows older than 13.
    tool().insertDBwithId("9", "odd", "9", "09", Json { { "n", 9 } }, table, 0, std::nullopt, std::nullopt, std::nullopt);

    EXPECT_EQ(tool().getLastObjFromTable(table)->itemId, "9");  // position "9" is the highest text
    EXPECT_EQ(ids(tool().getObjWithCount(3, table)), (std::vector<std::string> { "9", "24", "23" }));
    EXPECT_EQ(tool().getObjOnlyResultWithCount(2, table)->at(1), (Json { { "n", 24 } }));
    // Without an id the read is not cut to ten: all 16 rows come back.
    EXPECT_EQ(ids(tool().getLastTenDBObjectById(std::nullopt, table)).size(), 16u);
    EXPECT_EQ(ids(tool().getLastTenDBObjectById("13", table)), (std::vector<std::string> { "9", "12", "11", "10" }));
    EXPECT_EQ(ids(tool().getNewTenObjectById("20", table)), (std::vector<std::string> { "24", "23", "22", "21" }));
    EXPECT_EQ(ids(tool().getObjectByType("even", table)).size(), 8u);
    EXPECT_TRUE(tool().getObjectByUrl("http://127.0.0.1/a/12", table));
    EXPECT_FALSE(tool().getObjectByUrl("http://127.0.0.1/a/12' OR '1'='1", table));
    EXPECT_FALSE(tool().getObjectByUrl("", table));
    EXPECT_EQ(tool().getObjCountFromTable(table), 16);
    EXPECT_EQ(tool().getAllObjsOnlyResultFromTable(table).size(), 16u);

    // The new position "zzz" is ignored: the row keeps "12", while type and object change.
    tool().updateDbById("12", "new", "zzz", Json("changed"), table);
    auto row = tool().getDBObjectById("12", table);
    EXPECT_EQ(row->type, "new");
    EXPECT_EQ(row->position, "12");
    EXPECT_EQ(row->itemResult, Json("changed"));

    // Removes the eight odd rows, 9 included. Of the eight left, the id array takes two and the
    // single delete one, which leaves five.
    tool().deleteObjByCondition(StoreCondition::where("type", "odd"), table);
    EXPECT_EQ(tool().getObjCountFromTable(table), 8);
    tool().deleteObjByIdArray({ "10", "12" }, table);
    tool().deleteObjById("14", table);
    EXPECT_EQ(tool().getObjCountFromTable(table), 5);
    tool().deleteAllObjfromTable(table);
    EXPECT_EQ(tool().getObjCountFromTable(table), 0);
}

TEST_F(ObjectTableFacadeTest, ConditionReadStopsAtAHundredRows)
{
    std::vector<std::string> ids, types, positions;
    std::vector<Json> objects;
    for (int i = 0; i < 120; ++i) {
        ids.push_back(std::to_string(1000 + i));
        types.push_back("1");
        positions.push_back(ids.back());
        objects.push_back(Json(i));
    }
    // The four lists run in parallel: entry i of each describes the same row, so they must have
    // equal lengths.
    tool().insterObjArrayWithId(ids, objects, types, positions, 0, std::string("PushMessage_Table"));
    EXPECT_EQ(tool().getObjCountFromTable("PushMessage_Table"), 120);
    // The condition matches all 120 rows, but this read returns at most 100.
    EXPECT_EQ(tool().getNewTenObjectByCondition(StoreCondition::where("type", "1"), "PushMessage_Table")->size(), 100u);
}

TEST_F(ObjectTableFacadeTest, DeletingTheOpenFileClosesItRemovesCompanionsAndReopensLazily)
{
    vq::saveUserDefault(platform::Value("u7"), vq::kUserDefaultCurrentUserId);
    tool().createCustomDBWithName(std::nullopt);
    tool().insertDBwithId("1", std::nullopt, "1", Json("kept until deleted"), std::string("parentInfo"));
    // The journal and WAL files are planted by hand so that the test does not depend on SQLite
    // leaving them behind. `other.sqlite` shows that the deletion stays with the named database.
    std::ofstream(documents() / "u7.sqlite-journal") << "x";
    std::ofstream(documents() / "u7.sqlite-wal") << "x";
    std::ofstream(documents() / "other.sqlite") << "x";

    tool().deleteAllDbWithDiretory("u7.sqlite");
    EXPECT_FALSE(std::filesystem::exists(documents() / "u7.sqlite"));
    EXPECT_FALSE(std::filesystem::exists(documents() / "u7.sqlite-journal"));
    EXPECT_FALSE(std::filesystem::exists(documents() / "u7.sqlite-wal"));
    EXPECT_TRUE(std::filesystem::exists(documents() / "other.sqlite"));

    // This read already opens a new, empty file, so the old row is gone. The saved user id has not
    // changed, which is why the file has the same name again.
    EXPECT_FALSE(tool().getDBObjectById("1", "parentInfo"));
    tool().insertDBwithId("2", std::nullopt, "2", Json("fresh"), std::string("parentInfo"));
    EXPECT_EQ(openFile(), "u7.sqlite");
    EXPECT_TRUE(tool().getDBObjectById("2", "parentInfo"));
}

// Both files hold a row "x" in a table "T", so a cleanup aimed at the wrong database would delete
// the good row instead of the damaged one.
TEST_F(ObjectTableFacadeTest, UnreadableRowIsDeletedFromItsOwnFileNotTheOpenOne)
{
    auto old = vq::QRMZKeyValueStore::initDBWithName("old.sqlite");
    old->createCustomTableWithName("T");
    old->insertwithId("x", Json("old"), std::nullopt, "1", "T", 0);
    tool().createCustomDBWithName("new.sqlite");
    tool().insertDBwithId("x", std::nullopt, "1", Json("new"), std::string("T"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((documents() / "old.sqlite").c_str(), &db), SQLITE_OK);
    // Overwrites the stored object with four bytes that are no archive, through a connection of
    // its own, while the tool has `new.sqlite` open.
    sqlite3_exec(db, "UPDATE T set json = x'00ff00ff'", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    EXPECT_TRUE(old->getAllItemsFromTable("T")->empty());
    EXPECT_EQ(tool().getDBObjectById("x", "T")->itemResult, Json("new"));
}

}

TEST_F(ObjectTableFacadeTest, AUserIdKeptAsANumberStillNamesTheUsersFile)
{
    // The id is saved as an integer here, and the file name must come from its decimal text.
    vq::saveUserDefault(platform::Value(std::int64_t{10001}), vq::kUserDefaultCurrentUserId);
    EXPECT_EQ(openFile(), "10001.sqlite");
}

TEST_F(ObjectTableFacadeTest, UserIdsUpToTheLengthLimitNameTheirFileAndLongerOnesAreRefusedAloud)
{
    std::vector<std::string> lines;
    // Collects log lines so the test can see that a refused id is reported and not just replaced
    // by the fallback.
    platform::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    const std::string longest(128, '7');
    vq::saveUserDefault(platform::Value(longest), vq::kUserDefaultCurrentUserId);
    EXPECT_EQ(openFile(), longest + ".sqlite");
    EXPECT_TRUE(std::filesystem::exists(documents() / (longest + ".sqlite")));

    // Clearing the store makes the next openFile() choose a file again from the newly saved id.
    tool().setStoreManger(nullptr);
    vq::saveUserDefault(platform::Value(std::string(5000, '7')), vq::kUserDefaultCurrentUserId);
    EXPECT_EQ(openFile(), "vxq.sqlite");
    // The sink holds a reference to the local `lines`, so it has to be removed before the test
    // returns.
    platform::Log::setSink(nullptr);
    // The report must mention the length 5000. The id consists of sevens alone, so that number
    // cannot come from the id being printed.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("5000") != std::string::npos; }),
        lines.end());
}

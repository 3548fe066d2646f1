/*
 * Checks the older SQLite layer against a `news` table that SetUp drops and builds again before
 * each test. Two paths are covered: saveData, which leaves a single row holding the object as JSON
 * text, and cacheWithParameters, which turns such texts back into objects within a time bound
 * picked from its parameters. Raw SQL through the same manager seeds and inspects the rows. The
 * last test looks at the shared database object instead.
 */
#include "core/store/DBManager.h"
#include "core/store/RKTBManager.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

using platform::Json;
using vq::DBManager;

namespace {

class LegacyDatabaseTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The drop has to come first: CREATE TABLE IF NOT EXISTS would accept a leftover table
        // together with its rows.
        manager.deleteRecord("DROP TABLE IF EXISTS news");
        // The length limit on `dict` gives the tests a way to make an insert fail on demand.
        ASSERT_TRUE(manager.createTable(
            "CREATE TABLE IF NOT EXISTS news (update_time TEXT, dict TEXT CHECK(length(dict) < 400), guid TEXT, uuid TEXT)"));
    }

    std::size_t rows() { return manager.selectRecord("SELECT * FROM news").size(); }

    DBManager manager;
};

TEST_F(LegacyDatabaseTest, SaveKeepsExactlyOneRowForTheTable)
{
    EXPECT_TRUE(manager.saveData(Json { { "guid", "g1" }, { "title", "a" } }, "news", "100"));
    EXPECT_TRUE(manager.saveData(Json { { "guid", "g2" }, { "title", "b" } }, "news", "200"));
    auto all = manager.selectRecord("SELECT * FROM news");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["guid"], "g2");
    EXPECT_EQ(all[0]["uuid"], "001");
    EXPECT_EQ(all[0]["update_time"], "200");
    EXPECT_EQ(Json::parse(all[0]["dict"].get<std::string>())["title"], "b");
}

TEST_F(LegacyDatabaseTest, FailedInsertKeepsTheOldRow)
{
    ASSERT_TRUE(manager.saveData(Json { { "guid", "g1" } }, "news", "100"));
    // The 500-character string pushes `dict` past its limit of 400, so the CHECK rejects the new
    // row. The row for g1 must still be there, so a save may not lose the old row when its insert
    // fails.
    EXPECT_FALSE(manager.saveData(Json { { "guid", "g2" }, { "big", std::string(500, 'x') } }, "news", "200"));
    auto all = manager.selectRecord("SELECT * FROM news");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]["guid"], "g1");
}

struct CacheCase {
    const char* name;
    Json parameters;
    std::vector<std::string> guids;
};

class CacheQueryTest : public LegacyDatabaseTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(CacheQueryTest, ParametersChooseTheTimeBound)
{
    for (auto [time, guid] : { std::pair { "100", "a" }, { "200", "b" }, { "300", "c" } }) {
        manager.insertRecord("INSERT INTO news(update_time, dict, guid, uuid) VALUES(?, ?, ?, ?)",
            { std::string(time), Json { { "guid", guid } }.dump(), std::string(guid), std::string("001") });
    }
    // Neither this row nor the next may show up in a result: one has a `dict` that does not parse,
    // the other a `uuid` different from the "001" that saveData writes.
    manager.insertRecord("INSERT INTO news VALUES('150', 'not json', 'z', '001')");
    manager.insertRecord("INSERT INTO news VALUES('150', '{\"guid\":\"other\"}', 'o', '002')");
    std::vector<std::string> guids;
    for (const auto& object : manager.cacheWithParameters(GetParam().parameters, "news"))
        guids.push_back(object["guid"]);
    EXPECT_EQ(guids, GetParam().guids);
}

// With both times or neither, no bound applies. `last_data_time` "150" leaves out 100 and keeps
// 200 and 300; `update_time` "250" keeps 100 and 200. The quoted value sorts between "200" and
// "300" as text, so it acts like "250"; run as SQL, its OR would let c in too.
INSTANTIATE_TEST_SUITE_P(Queries, CacheQueryTest,
    ::testing::Values(CacheCase { "BothTimes", { { "update_time", "x" }, { "last_data_time", "y" } }, { "a", "b", "c" } },
        CacheCase { "NewerThanLastData", { { "last_data_time", "150" } }, { "b", "c" } },
        CacheCase { "NoTimes", Json::object(), { "a", "b", "c" } },
        CacheCase { "OlderThanUpdateTime", { { "update_time", "250" } }, { "a", "b" } },
        CacheCase { "QuoteInValue", { { "update_time", "250' OR '1'='1" } }, { "a", "b" } }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LegacyDatabaseTest, RefusedTableNamesDoNothing)
{
    EXPECT_FALSE(manager.saveData(Json { { "guid", "g" } }, "news; DROP TABLE news", "1"));
    EXPECT_TRUE(manager.cacheWithParameters(Json::object(), "news where 1=1 --").empty());
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(&manager.dbManager(), &manager.dbManager());
}

TEST_F(LegacyDatabaseTest, SharedDatabaseObjectIsOneAndOpen)
{
    auto& shared = vq::RKTBManager::sharedRKTBManager();
    EXPECT_EQ(&shared, &vq::RKTBManager::sharedRKTBManager());
    EXPECT_TRUE(shared.isOpen());
    EXPECT_EQ(std::filesystem::path(shared.path()).filename(), "DB.sqlite");
}

}

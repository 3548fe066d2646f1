#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

using vq::XGRKTBTool;

namespace {

// Rows may be read and written from any thread (each store runs one block at a time on its
// caller's thread); which file is open follows the session, which changes on the main thread
// only. Debug builds fail a switch from elsewhere.
class StoreThreadRulesTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        SandboxTest::SetUp();
        tool().setStoreManger(nullptr);
    }
    void TearDown() override
    {
        tool().setStoreManger(nullptr);
        SandboxTest::TearDown();
    }

    static XGRKTBTool& tool() { return XGRKTBTool::sharedRKTBManager(); }
};

#ifndef NDEBUG
TEST_F(StoreThreadRulesTest, SwitchingTheOpenFileFromAWorkerFailsLoudly)
{
    struct Case {
        std::string entry;
        std::function<void()> call;
    };
    const std::vector<Case> cases{
        {"createCustomDBWithName", [] { tool().createCustomDBWithName(std::string("other.sqlite")); }},
        {"createCustomDBWithName for the signed-in user", [] { tool().createCustomDBWithName(std::nullopt); }},
        {"setStoreManger", [] { tool().setStoreManger(nullptr); }},
        {"deleteAllDbWithDiretory", [] { tool().deleteAllDbWithDiretory("other.sqlite"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_DEATH(std::thread(c.call).join(), "thread rule broken: main thread only");
    }
}
#endif

TEST_F(StoreThreadRulesTest, AWorkerWritesAndReadsRowsOfTheFileTheMainThreadOpened)
{
    tool().createCustomDBWithName(std::string("rows.sqlite"));
    std::optional<XGRKTBTool::Item> read;
    std::thread([&] {
        tool().insertDBwithId(std::string("1"), std::string("kind"), std::string("0"), vq::Json{{"a", 1}}, std::nullopt);
        read = tool().getDBObjectById(std::string("1"), vq::kTableDefault);
    }).join();
    const auto onMain = tool().getDBObjectById(std::string("1"), vq::kTableDefault);
    ASSERT_TRUE(onMain.has_value());
    EXPECT_EQ(onMain->itemId, "1");
    EXPECT_EQ(read.has_value(), onMain.has_value());
}

}

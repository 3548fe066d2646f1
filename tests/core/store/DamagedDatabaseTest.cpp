/*
 * Checks what the store does when it opens a user's database file and finds it damaged, of the
 * wrong kind or with the wrong permissions. A test puts something in the file's place, then writes
 * and reads a probe row, which makes the shared tool open the file. After that it looks at the
 * folder, the log and the permissions: a bad file must have been renamed, with a working new one
 * in its place, while a sound file stays where it is.
 */
#include "core/Keys.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

using vq::Json;
using vq::XGRKTBTool;

namespace {

class DamagedDatabaseTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        // The tool is shared by the whole process, so a store left open would keep working on its
        // old file. Dropping it makes the next access open the file again.
        tool().setStoreManger(nullptr);
        platform::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        // The user id gives the database its name, here 10001.sqlite.
        vq::saveUserDefault(platform::Value("10001"), vq::kUserDefaultCurrentUserId);
        // Some tests place a file in this folder before the store is first opened, so it has to
        // exist already.
        platform::files::makeFolders(platform::Sandbox::documents());
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        platform::Log::setSink(nullptr);
        tool().setStoreManger(nullptr);
        SandboxTest::TearDown();
    }

    static XGRKTBTool& tool() { return XGRKTBTool::sharedRKTBManager(); }
    static std::filesystem::path file() { return platform::Sandbox::documents() / "10001.sqlite"; }

    // The names in the documents folder that start with the user's file name and a mark.
    static std::vector<std::string> setAside()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::documents())) {
            const auto name = entry.path().filename().string();
            if (name.rfind("10001.sqlite.corrupt-", 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    ::testing::AssertionResult logged(const std::string& part) const
    {
        if (std::any_of(logLines.begin(), logLines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }))
            return ::testing::AssertionSuccess();
        std::string all;
        for (const auto& line : logLines)
            all += line + "\n";
        return ::testing::AssertionFailure() << "the log:\n" << all;
    }

    // Writes and reads back a row: the store works on the file.
    static bool storeWorks()
    {
        // Without a table name the row goes to the default table, where the next line looks for
        // it. The fixed id means that repeated probes still leave one row.
        tool().insertDBwithId("probe", std::nullopt, "1", Json("written"), std::nullopt);
        const auto row = tool().getDBObjectById("probe", vq::kTableDefault);
        return row && row->itemResult == Json("written");
    }

    std::vector<std::string> logLines;
};

mode_t permissions(const std::filesystem::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Keeps only the permission bits, since st_mode also holds the file type.
    return info.st_mode & 0777;
}

}

TEST_F(DamagedDatabaseTest, NewFilesAreOwnerOnlyAndLooseOnesAreTightened)
{
    ASSERT_TRUE(storeWorks());
    EXPECT_EQ(permissions(file()), 0600u);
    tool().setStoreManger(nullptr);

    ::chmod(file().c_str(), 0444);
    // The mode was changed while the store was closed, so it is the reopening that must restore
    // it. Wrong permissions alone do not count as damage, and nothing is moved.
    ASSERT_TRUE(storeWorks()) << "a read-only file of ours is writable again";
    EXPECT_EQ(permissions(file()), 0600u);
    EXPECT_TRUE(setAside().empty());
}

TEST_F(DamagedDatabaseTest, AFileThatIsNotADatabaseIsMovedAsideAndAFreshOneTakesItsPlace)
{
    ASSERT_TRUE(platform::files::writeAtomically(file(), std::string(4096, 'x')));
    ASSERT_TRUE(storeWorks());
    const auto moved = setAside();
    ASSERT_EQ(moved.size(), 1u);
    // The bad file is renamed with its content unchanged, not deleted or emptied.
    EXPECT_EQ(platform::files::read(platform::Sandbox::documents() / moved[0]), std::string(4096, 'x'));
    EXPECT_TRUE(logged("10001.sqlite 已损坏，已移到 " + moved[0])) << "the log names the new place";
    // Nothing in this file can be read as a table, so the log must say that the unsent posts could
    // not be counted.
    EXPECT_TRUE(logged("未发出的动态无法统计"));
    EXPECT_EQ(permissions(file()), 0600u);
}

TEST_F(DamagedDatabaseTest, ATruncatedFileSaysHowManyUnsentPostsItHeld)
{
    // The posts are written before the bulk rows, so that they can still be counted in the half
    // that is kept. The 40 rows of 4000 characters bring the file to about 160,000 bytes, well
    // above the 65,536 required below.
    for (int i = 0; i < 3; ++i)
        tool().insertDBwithId("post" + std::to_string(i), std::nullopt, "1", Json("unsent"), std::string(vq::kTableSendClassnews));
    for (int i = 0; i < 40; ++i)
        tool().insertDBwithId("row" + std::to_string(i), std::nullopt, "1", Json(std::string(4000, 'r')), std::nullopt);
    // Closes the store before its file is copied and cut, so that no open connection is working on
    // it.
    tool().setStoreManger(nullptr);
    const auto bytes = platform::files::read(file());
    ASSERT_TRUE(bytes && bytes->size() > 16 * 4096);
    ASSERT_TRUE(platform::files::writeAtomically(file(), bytes->substr(0, bytes->size() / 2)));

    ASSERT_TRUE(storeWorks());
    ASSERT_EQ(setAside().size(), 1u);
    EXPECT_TRUE(logged("其中未发出的动态 3 条"));
    // The 40 bulk rows are not carried over into the new file.
    EXPECT_EQ(tool().getObjCountFromTable(vq::kTableDefault), 1) << "the fresh file holds only the probe";
}

TEST_F(DamagedDatabaseTest, AFolderInPlaceOfTheFileIsMovedAside)
{
    // This turns the database path itself into a folder, and one that is not empty, so it has to
    // be moved along with its content.
    std::filesystem::create_directories(file() / "inside");
    ASSERT_TRUE(storeWorks());
    ASSERT_EQ(setAside().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(platform::Sandbox::documents() / setAside()[0] / "inside"));
}

TEST_F(DamagedDatabaseTest, AFifoInPlaceOfTheFileDoesNotHangTheStore)
{
    // Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody
    // does here. A store that simply opened the path could wait forever.
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    ASSERT_TRUE(storeWorks());
    ASSERT_EQ(setAside().size(), 1u);
}

TEST_F(DamagedDatabaseTest, ASoundFileIsLeftInPlace)
{
    ASSERT_TRUE(storeWorks());
    tool().setStoreManger(nullptr);
    // This probe reopens a file the store wrote itself, which must not be mistaken for a damaged
    // one.
    ASSERT_TRUE(storeWorks());
    EXPECT_TRUE(setAside().empty());
    EXPECT_FALSE(logged("已损坏"));
}

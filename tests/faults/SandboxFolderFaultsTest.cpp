#include "tests/faults/DataFolderFixture.h"
#include "tests/faults/FaultScreens.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* name;
    // The sandbox folder something else stands in place of.
    const char* folder;
    bool fifo;
};

class BlockedSandboxFolder : public vqtest::DataFolderFaultTest, public ::testing::WithParamInterface<Row> {};

// Whatever stands where a folder of the data folder belongs is moved aside with a log line; the
// session stays, the folder is made again and what it holds is written there once more.
TEST_P(BlockedSandboxFolder, IsMovedAsideAndTheSessionStays)
{
    const Row& row = GetParam();
    signedInParentWithUnsentPost();
    const auto blocked = platform::Sandbox::root() / row.folder;
    std::error_code error;
    std::filesystem::remove_all(blocked, error);
    if (row.fifo) {
        ASSERT_EQ(::mkfifo(blocked.c_str(), 0600), 0);
    } else {
        ASSERT_TRUE(platform::files::writeAtomically(blocked, "not a folder"));
    }
    launchAgain();

    const auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    EXPECT_EQ(session.access_token(), kToken);
    EXPECT_EQ(session.current_user_id(), kUserId);
    // The login date lived in the lost folder too, but not only there: the parent stays signed in.
    EXPECT_EQ(rootName(), faults::kTabsScreen);
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(blocked.parent_path()))
        setAside |= entry.path().filename().string().rfind(blocked.filename().string() + ".corrupt-", 0) == 0;
    EXPECT_TRUE(setAside);
    EXPECT_TRUE(logged(std::string("数据文件夹 ") + row.folder + " 的位置被占用，已移到 "));
    // What the folder holds is written again: the next sign-in's login date lands there.
    platform::KeyedArchive::archiveRootObject(platform::Value(platform::Date::now()), platform::Sandbox::caches() / vq::kLoginSuccessTimeArchive);
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::Sandbox::caches() / vq::kLoginSuccessTimeArchive));
    launchAgain();
    EXPECT_EQ(rootName(), faults::kTabsScreen);
}

INSTANTIATE_TEST_SUITE_P(Folders, BlockedSandboxFolder,
    ::testing::Values(Row{"CachesFile", "Library/Caches", false}, Row{"CachesFifo", "Library/Caches", true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}

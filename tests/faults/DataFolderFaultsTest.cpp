#include "tests/faults/DataFolderFixture.h"
#include "tests/faults/FaultScreens.h"

#include <gtest/gtest.h>

using vqtest::Damage;
using vqtest::StoredFile;

namespace {

struct Row {
    const char* name;
    StoredFile file;
    Damage damage;
    // What the parent sees.
    const char* screen;
    std::optional<std::string> alert;
    // What survives.
    bool session;
    bool unsentPost;
    bool cachedRow;
    // The user's file was moved aside, and the log says so with this text.
    std::optional<std::string> setAsideLog;
    // A line the log holds besides.
    std::optional<std::string> logLine = std::nullopt;
};

class DamagedDataFolder : public vqtest::DataFolderFaultTest, public ::testing::WithParamInterface<Row> {};

constexpr const char* kDefaultsSetAside = "设置文件 com.vaxiqo.parents.plist 已损坏，已移到 com.vaxiqo.parents.plist.corrupt-";

// The damaged defaults are moved aside and logged; their copy stands in, and the parent is back
// in the tabs, still signed in.
Row recoveredDefaults(const char* name, Damage damage)
{
    return Row{name, StoredFile::UserDefaults, damage, faults::kTabsScreen, std::nullopt, true, true, true, std::nullopt,
        std::string(kDefaultsSetAside)};
}

// Both the defaults and their copy damaged: with no session the guide of a build not yet seen
// comes first (the defaults that remembered it are gone); the user's file stays on disk for the
// next sign-in.
Row lostDefaults(const char* name, Damage damage)
{
    return Row{name, StoredFile::UserDefaultsAndItsCopy, damage, faults::kGuideScreen, std::nullopt, false, true, true,
        std::nullopt, std::string("，改用新文件")};
}

// The file only makes the launch slower or poorer: the parent is back in the tabs as before.
Row harmless(const char* name, StoredFile file, Damage damage)
{
    return Row{name, file, damage, faults::kTabsScreen, std::nullopt, true, true, true, std::nullopt};
}

// The user's file is replaced by a fresh one; the server's rows come back on the next refresh.
Row lostDatabase(const char* name, Damage damage, std::optional<std::string> log)
{
    return Row{name, StoredFile::UserDatabase, damage, faults::kTabsScreen, std::nullopt, true, false, false, std::move(log)};
}

}

TEST_P(DamagedDataFolder, TheParentSeesTheRightScreenAndKeepsWhatCanBeKept)
{
    const Row& row = GetParam();
    signedInParentWithUnsentPost();
    damage(row.file, row.damage);
    launchAgain();

    EXPECT_EQ(rootName(), row.screen);
    const auto shown = alert();
    EXPECT_EQ(shown ? shown->message : std::nullopt, row.alert);
    if (rootName() == faults::kGuideScreen) {
        // The guide's button makes the same choice again: without a session, never the tabs.
        vq::ChooseViewController::chooseViewController();
        EXPECT_EQ(rootName(), faults::kLoginScreen);
    }

    const auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    EXPECT_EQ(session.access_token().has_value(), row.session);
    EXPECT_EQ(session.current_user_id().has_value(), row.session);
    if (rootName() == faults::kTabsScreen) {
        EXPECT_EQ(session.access_token(), kToken) << "the tabs never open without a token";
        EXPECT_EQ(session.current_user_id(), kUserId);
    }

    EXPECT_EQ(rowsInUserFile(vq::kTableSendClassnews), row.unsentPost ? 1 : 0);
    EXPECT_EQ(rowsInUserFile(vq::kTableClassNews), row.cachedRow ? 1 : 0);
    EXPECT_EQ(userFileSetAside(), row.setAsideLog.has_value());
    if (row.setAsideLog) {
        EXPECT_TRUE(logged(*row.setAsideLog)) << *row.setAsideLog;
    }
    if (row.logLine) {
        EXPECT_TRUE(logged(*row.logLine)) << *row.logLine;
    }

    // The store works on whatever file it opened: the server's device list is cached again.
    if (row.session) {
        EXPECT_GT(vq::XGRKTBTool::sharedRKTBManager().getObjCountFromTable(vq::kTableEquipment), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedDataFolder,
    ::testing::Values(
        recoveredDefaults("DefaultsEmpty", Damage::Empty),
        recoveredDefaults("DefaultsGarbage", Damage::Garbage),
        recoveredDefaults("DefaultsTruncated", Damage::Truncated),
        recoveredDefaults("DefaultsDirectory", Damage::Directory),
        recoveredDefaults("DefaultsFifo", Damage::Fifo),
        recoveredDefaults("DefaultsDeeplyNested", Damage::DeeplyNested),
        harmless("DefaultsReadOnly", StoredFile::UserDefaults, Damage::ReadOnly),
        harmless("DefaultsCopyGarbage", StoredFile::UserDefaultsCopy, Damage::Garbage),
        harmless("DefaultsCopyDirectory", StoredFile::UserDefaultsCopy, Damage::Directory),
        lostDefaults("DefaultsAndCopyEmpty", Damage::Empty),
        lostDefaults("DefaultsAndCopyGarbage", Damage::Garbage),
        lostDefaults("DefaultsAndCopyTruncated", Damage::Truncated),
        lostDefaults("DefaultsAndCopyDirectory", Damage::Directory),
        lostDefaults("DefaultsAndCopyFifo", Damage::Fifo),
        lostDefaults("DefaultsAndCopyDeeplyNested", Damage::DeeplyNested),

        harmless("ConfigCopyEmpty", StoredFile::ConfigCopy, Damage::Empty),
        harmless("ConfigCopyGarbage", StoredFile::ConfigCopy, Damage::Garbage),
        harmless("ConfigCopyTruncated", StoredFile::ConfigCopy, Damage::Truncated),
        harmless("ConfigCopyDirectory", StoredFile::ConfigCopy, Damage::Directory),
        harmless("ConfigCopyFifo", StoredFile::ConfigCopy, Damage::Fifo),
        harmless("ConfigCopyReadOnly", StoredFile::ConfigCopy, Damage::ReadOnly),
        harmless("ConfigCopyDeeplyNested", StoredFile::ConfigCopy, Damage::DeeplyNested),

        harmless("RightsEmpty", StoredFile::Rights, Damage::Empty),
        harmless("RightsGarbage", StoredFile::Rights, Damage::Garbage),
        harmless("RightsTruncated", StoredFile::Rights, Damage::Truncated),
        harmless("RightsDirectory", StoredFile::Rights, Damage::Directory),
        harmless("RightsFifo", StoredFile::Rights, Damage::Fifo),
        harmless("RightsReadOnly", StoredFile::Rights, Damage::ReadOnly),
        harmless("RightsDeeplyNested", StoredFile::Rights, Damage::DeeplyNested),

        // Either copy of the login date stands in for the other: damaged caches sign no one out.
        harmless("LoginArchiveEmpty", StoredFile::LoginArchive, Damage::Empty),
        harmless("LoginArchiveGarbage", StoredFile::LoginArchive, Damage::Garbage),
        harmless("LoginArchiveTruncated", StoredFile::LoginArchive, Damage::Truncated),
        harmless("LoginArchiveDirectory", StoredFile::LoginArchive, Damage::Directory),
        harmless("LoginArchiveFifo", StoredFile::LoginArchive, Damage::Fifo),
        harmless("LoginArchiveDeeplyNested", StoredFile::LoginArchive, Damage::DeeplyNested),
        harmless("LoginArchiveReadOnly", StoredFile::LoginArchive, Damage::ReadOnly),
        harmless("LoginArchiveCopyGarbage", StoredFile::LoginArchiveCopy, Damage::Garbage),
        harmless("LoginArchiveCopyDirectory", StoredFile::LoginArchiveCopy, Damage::Directory),

        // An empty file is an empty database to SQLite: nothing to move aside.
        lostDatabase("DatabaseEmpty", Damage::Empty, std::nullopt),
        lostDatabase("DatabaseGarbage", Damage::Garbage, "其中未发出的动态无法统计"),
        lostDatabase("DatabaseTruncated", Damage::Truncated, "其中未发出的动态 1 条"),
        lostDatabase("DatabaseDirectory", Damage::Directory, "10001.sqlite 已损坏"),
        lostDatabase("DatabaseFifo", Damage::Fifo, "10001.sqlite 已损坏"),
        harmless("DatabaseReadOnly", StoredFile::UserDatabase, Damage::ReadOnly)),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

/*
 * Spoils one stored file of a running client and then starts the client over inside the same test
 * process. A test calls signedInParentWithUnsentPost, damage and launchAgain in that order: the
 * first writes the files, the second refuses a file that was not written, and the third drops what
 * memory holds so that the disk decides the outcome. After that rootName and alert read the screen
 * through the delegate, rowsInUserFile and userFileSetAside read the documents folder directly,
 * and logged searches the lines a sink has gathered since SetUp. The user id ties the parts
 * together, since it also names the database file.
 */
#pragma once

#include "app/LayerHooks.h"
#include "core/Keys.h"
#include "core/config/ConfigKeys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/config/PlistJson.h"
#include "core/config/RightManagement.h"
#include "core/net/VersionHosts.h"
#include "core/session/LoginDateArchive.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/StoreKeys.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/devices/FakePushTransport.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/ScreenTester.h"
#include "platform/ui/Application.h"
#include "shell/AppDelegate.h"
#include "tests/support/AppShellFixture.h"
#include "tests/support/NestedPlists.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vqtest {

// The files of the data folder a launch reads.
enum class StoredFile { UserDefaults, UserDefaultsCopy, UserDefaultsAndItsCopy, ConfigCopy, Rights, LoginArchive, LoginArchiveCopy, UserDatabase };

// How a file is damaged before the launch.
enum class Damage { Empty, Garbage, Truncated, Directory, Fifo, ReadOnly, DeeplyNested };

// A signed-in parent (token, user id, one child, a login yesterday, the build's guide seen) whose
// data folder holds every stored file, one unsent post and one cached feed row; then the folder
// is damaged and the client launched again as a new process would be, against the stand-in server.
class DataFolderFaultTest : public AppServerTest {
protected:
    static constexpr const char* kBuild = "10";
    // Part of file names too: the database is 10001.sqlite, and a copy set aside starts with
    // 10001.sqlite.corrupt-.
    static constexpr const char* kUserId = "10001";
    static constexpr const char* kToken = "token-1";

    void SetUp() override
    {
        AppServerTest::SetUp();
        // No newer build on offer: the update prompt stays out of the rows.
        vq::VersionHosts::set({stub().url("/absent"), stub().url("/absent"), stub().url("/absent"), stub().url("/absent"),
            "1000000001"});
        // The sink captures this fixture, so it must be taken out again before the fixture goes
        // away; TearDown does that first.
        platform::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        shipConfigurationOfTheStandIn();
    }

    void TearDown() override
    {
        // Cleared before anything is released, so that a line logged during the rest of the
        // teardown does not reach logLines.
        platform::Log::setSink(nullptr);
        delegate.reset();
        ::unsetenv("VQ_RESOURCES_DIR");
        AppServerTest::TearDown();
        std::error_code error;
        // remove_all deletes the symbolic links themselves and does not follow them, so the real
        // bundle keeps its files. The error_code overload reports a failure there instead of
        // throwing out of the teardown.
        std::filesystem::remove_all(bundle, error);
    }

    // The shipped configuration names the stand-in, so a launch that falls back to it still
    // reaches the server; everything else is the real bundle.
    void shipConfigurationOfTheStandIn()
    {
        // mkdtemp overwrites the six X in place, so the string must be writable, and it holds the
        // real folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "vq-bundle-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        bundle = pattern;
        // Asked for before VQ_RESOURCES_DIR is pointed at the new folder, so that the links lead
        // to the real resources and not back into the folder being filled.
        const auto real = platform::Sandbox::bundle();
        for (const auto& entry : std::filesystem::directory_iterator(real)) {
            // This one name gets no link: it stays free for the file written below, which must be
            // a file of its own and not a way into the real bundle.
            if (entry.path().filename() != vq::kEnvironmentConfigFile)
                std::filesystem::create_symlink(entry.path(), bundle / entry.path().filename());
        }
        const auto data = stub().fixture("config_info")->at("data");
        ASSERT_TRUE(platform::files::writeAtomically(bundle / vq::kEnvironmentConfigFile, vq::PlistJson::toValue(data).toXml()));
        ::setenv("VQ_RESOURCES_DIR", bundle.c_str(), 1);
        // Dropped only after the variable is set, so that the next use of the main bundle looks
        // the folder up anew.
        platform::Bundle::resetMainBundle();
        ShellState::setBuild(kBuild);
    }

    // Every stored file written as a signed-in parent's client leaves it.
    void signedInParentWithUnsentPost()
    {
        // The server has to know the token, its user and the child, because the relaunched client
        // goes on using the same token.
        stub().accessTokens().add(kToken,
            vqtest::peopleOf(kUserId, platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}}})));
        auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
        // The user id is saved before the store is opened: the rows below are expected in the file
        // pathOf builds from that id.
        session.saveUserIdentifie(platform::Json{{"access_token", kToken}, {"current_user_id", kUserId}});
        auto& store = vq::XGRKTBTool::sharedRKTBManager();
        store.createCustomDBWithName(std::nullopt);
        session.updateUserInfo(platform::Json{{"parent_id", kUserId}, {"parent_display_name", "王芳"},
            {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"status", "1"}}})}});
        // These two rows are what rowsInUserFile looks for later: one in the table of posts to
        // send, one in the feed table, so each count is 1 if the file survives and 0 if it was
        // replaced.
        store.insertDBwithId("unsent-1", std::nullopt, "1", platform::Json{{"content", "今天的手工"}}, std::string(vq::kTableSendClassnews));
        store.insertDBwithId("news-1", std::nullopt, "1", platform::Json{{"content", "春游"}}, std::string(vq::kTableClassNews));
        // Enough rows that cutting the file in half cuts into its pages.
        for (int i = 0; i < 30; ++i)
            store.insertDBwithId("filler-" + std::to_string(i), std::nullopt, "1", platform::Json(std::string(4000, 'f')), std::nullopt);
        vq::LoginDateArchive::archive(platform::Value(platform::Date::now().addingTimeInterval(-86400)));
        // The same build number is set again in launchAgain, so the guide counts as seen for as
        // long as this value can be read back.
        vq::saveUserDefault(platform::Value(kBuild), vq::kUserDefaultBundleVersion);
        auto& rights = vq::RightManagement::sharedRightManagement();
        rights.parseConfig(*stub().fixture("dynamic_config_info"));
        rights.saveRightsConfig();
        auto& configuration = vq::EnvironmentConfigModel::sharedEnvironmentConfigModel();
        configuration.parseConfig(stub().fixture("config_info")->at("data"));
        configuration.saveConfig();
        vq::EnvironmentConfigModel::init();  // waits for the write
        // Lets go of the store's database before the damage, so that the file is not changed under
        // a store still at work on it.
        store.setStoreManger(nullptr);
    }

    // Asks the client's own classes for the paths, so a moved file is followed without a change
    // here; only the database path is put together from the user id. The pair of defaults and copy
    // yields the path of the defaults alone, which is enough because damage splits the pair before
    // it asks.
    static std::filesystem::path pathOf(StoredFile file)
    {
        switch (file) {
        case StoredFile::UserDefaults:
        case StoredFile::UserDefaultsAndItsCopy:
            return platform::UserDefaults::standardUserDefaults().filePath();
        case StoredFile::UserDefaultsCopy:
            return platform::UserDefaults::standardUserDefaults().copyPath();
        case StoredFile::ConfigCopy:
            return vq::EnvironmentConfigModel::cachesPath();
        case StoredFile::Rights:
            return vq::RightManagement::configPath();
        case StoredFile::LoginArchive:
            return vq::LoginDateArchive::cachesPath();
        case StoredFile::LoginArchiveCopy:
            return vq::LoginDateArchive::copyPath();
        case StoredFile::UserDatabase:
            return platform::Sandbox::documents() / (std::string(kUserId) + ".sqlite");
        }
        // Reached only by a value outside the enum; the empty path then fails the regular-file
        // check in damage.
        return {};
    }

    // The rights file is XML, the other property lists binary.
    static bool storedAsXml(StoredFile file) { return file == StoredFile::Rights; }

    // Replaces or alters the file in place of its sound version. The pair is handled by calling
    // this method once for each of its two files, so both suffer the same damage.
    void damage(StoredFile file, Damage how)
    {
        if (file == StoredFile::UserDefaultsAndItsCopy) {
            damage(StoredFile::UserDefaults, how);
            damage(StoredFile::UserDefaultsCopy, how);
            return;
        }
        const auto path = pathOf(file);
        // Proves that the preparation really wrote this file; without it a row could pass on a
        // missing file instead of a damaged one.
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        // Read before the switch replaces the file; only the truncated case uses it, keeping the
        // first half, so 9001 bytes would leave 4500.
        const auto bytes = platform::files::read(path).value_or("");
        std::error_code error;
        switch (how) {
        case Damage::Empty:
            ASSERT_TRUE(platform::files::writeAtomically(path, ""));
            break;
        case Damage::Garbage:
            ASSERT_TRUE(platform::files::writeAtomically(path, std::string(5000, '\x5a')));
            break;
        case Damage::Truncated:
            ASSERT_TRUE(platform::files::writeAtomically(path, bytes.substr(0, bytes.size() / 2)));
            break;
        case Damage::Directory:
            std::filesystem::remove(path, error);
            // The folder gets a child so that it is not empty: a plain remove of the path, or a
            // rename of a file over it, fails.
            std::filesystem::create_directories(path / "inside");
            break;
        case Damage::Fifo:
            std::filesystem::remove(path, error);
            // Opening a pipe that has no writer blocks a plain reader, so this case also shows
            // that the launch does not hang on it.
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Damage::ReadOnly:
            // The content stays sound; only the owner's right to write is gone.
            ASSERT_EQ(::chmod(path.c_str(), 0400), 0);
            break;
        case Damage::DeeplyNested:
            // The nest is built in the format the file normally has, so the reader meets the depth
            // and does not turn the file down for its format.
            ASSERT_TRUE(platform::files::writeAtomically(path, storedAsXml(file) ? vqtest::nestedXmlPlist(200000) : vqtest::nestedBinaryPlist(200000)));
            break;
        }
    }

    // A new process: nothing held in memory, everything read again from the data folder.
    void launchAgain()
    {
        // The store and the defaults are dropped before the shell is set up, so that nothing
        // started below can answer from values read before the damage.
        vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
        platform::UserDefaults::resetStandardUserDefaults();
        ShellState::setUp();
        ShellState::setBuild(kBuild);
        // In place before the launch, so that any push registration it makes goes to the fake.
        vq::OutsideServices::shared().setPushTransport(std::make_shared<platform::FakePushTransport>());
        vq::installLayerHooks();
        delegate = vq::AppDelegate::make();
        auto& app = platform::ui::Application::sharedApplication();
        app.setDelegate(delegate);
        app.finishLaunching();
        // Two waits: first until the root is no longer the transfer screen, then until the loop is
        // idle, so that work started by the new screen is done before a test looks at it.
        ASSERT_TRUE(loop().runUntil([this] { return rootName() != "TransferViewController"; }));
        ASSERT_TRUE(loop().runUntilIdle());
    }

    // Works before a launch too, by passing a null window on; alert has no such check and needs
    // launchAgain first.
    std::string rootName() const { return ShellState::rootName(delegate ? delegate->window() : nullptr); }

    std::optional<platform::testing::ScreenTester::Alert> alert() const
    {
        return platform::testing::ScreenTester(delegate->window()).alert();
    }

    // Rows of the table in the user's own file, read beside the client.
    static int rowsInUserFile(const char* table)
    {
        // Starts as null because closing a null handle does nothing, which covers the path where
        // no open was tried. A missing file, a failed open and a missing table each give 0.
        sqlite3* db = nullptr;
        int count = 0;
        const auto path = pathOf(StoredFile::UserDatabase);
        // The type is checked before the open, since opening a pipe for reading could wait
        // forever.
        if (std::filesystem::is_regular_file(path)
            && sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            // SQL takes no bound parameter for a table name, so the name is put into the text in
            // quotes; pass only the table constants.
            const std::string sql = std::string("SELECT count(*) FROM \"") + table + "\"";
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
                count = sqlite3_column_int(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return count;
    }

    static bool userFileSetAside()
    {
        // Only the start of the name is compared, so whatever follows the dash does not matter.
        const std::string prefix = std::string(kUserId) + ".sqlite.corrupt-";
        for (const auto& entry : std::filesystem::directory_iterator(platform::Sandbox::documents()))
            if (entry.path().filename().string().rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    ::testing::AssertionResult logged(const std::string& part) const
    {
        // Collects the lines that speak of damage, for the failure message only; the search itself
        // covers each line whatever it says.
        std::string all;
        for (const auto& line : logLines) {
            if (line.find(part) != std::string::npos)
                return ::testing::AssertionSuccess();
            if (line.find("已损坏") != std::string::npos)
                all += line + "\n";
        }
        return ::testing::AssertionFailure() << "the store's lines:\n" << all;
    }

    std::filesystem::path bundle;
    std::shared_ptr<vq::AppDelegate> delegate;
    // Filled from SetUp on, so it holds lines of the preparation as well as of the relaunch, and
    // logged does not tell them apart.
    std::vector<std::string> logLines;
};

}

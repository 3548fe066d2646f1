/*
 * Checks how the configuration model combines three sources: the file shipped in the bundle, the
 * copy saved in the caches folder and replies from the server. init() fills the groups from the
 * files, updateConfig() applies a reply and saves the result, and readConfigFile() lets a test see
 * what reached the disk. The model is one shared object that saves in the background, so tests
 * clear its groups to imitate a new start and call waitForSaves() before reading the saved copy.
 */
#include "core/Keys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/config/PlistJson.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/json/JsonMapper.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/SourceDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::Json;
using vq::EnvironmentConfigModel;

namespace {

// Holds all five groups but only two of the outside services, so a test can also check that an
// unlisted service stays absent.
const Json kShipped = {
    { "env_configs", { { "api_endpoint", "http://shipped" }, { "brand_equipment_url", "http://shipped/brand" } } },
    { "thirdparty_configs", { { "GeTui", { { "appID", "g-app" }, { "appKey", "g-key" }, { "appSecret", "g-secret" } } },
                                { "FIR", { { "appID", "f-app" }, { "apiToken", "f-token" } } } } },
    { "switch_configs", { { "bugtags_switcher", true }, { "parent_activity_switcher", false } } },
    { "feature_flags", { { "displayName", "shipped" } } },
    { "channel_configs", { { "channel", "fir" } } },
};

// Differs from the shipped values wherever both have a key. It leaves out two groups and
// brand_equipment_url to show what a reply keeps and what it drops, and adds an unknown key and an
// unknown group that must not be stored.
const Json kServer = {
    { "env_configs", { { "api_endpoint", "http://server" }, { "unknown_endpoint", "http://x" } } },
    { "switch_configs", { { "bugtags_switcher", false }, { "parent_activity_switcher", true } } },
    { "channel_configs", { { "channel", "appstore" } } },
    { "extra_group", { { "a", 1 } } },
};

class EnvironmentConfigTest : public vqtest::SandboxTest {
protected:
    // The resources variable is set before the bundle is reset, so that the new bundle finds the
    // test's folder. The build number comes after the reset, which would discard it. The groups
    // are cleared last because the shared model still holds those of an earlier test.
    void SetUp() override
    {
        SandboxTest::SetUp();
        resources = root / "bundle";
        std::filesystem::create_directories(resources);
        setenv("VQ_RESOURCES_DIR", resources.c_str(), 1);
        platform::Bundle::resetMainBundle();
        setRunningBuild("26");
        writeShipped(kShipped);
        clearGroups();
    }
    void TearDown() override
    {
        // A save may still be running; it has to end before the sandbox it writes to is taken
        // down.
        config().waitForSaves();
        clearGroups();
        unsetenv("VQ_RESOURCES_DIR");
        platform::Bundle::resetMainBundle();
        SandboxTest::TearDown();
    }

    EnvironmentConfigModel& config() { return EnvironmentConfigModel::sharedEnvironmentConfigModel(); }
    // Empties the groups in memory only. The caches copy stays on disk, so a following init()
    // behaves like the next start of the program.
    void clearGroups()
    {
        config().setEnv_configs(std::nullopt);
        config().setThirdparty_configs(std::nullopt);
        config().setSwitch_configs(std::nullopt);
        config().setFeature_flags(std::nullopt);
        config().setChannel_configs(std::nullopt);
    }
    void setRunningBuild(const std::string& build)
    {
        platform::Bundle::mainBundle().setInfoDictionary(platform::Value::Dictionary { { "CFBundleVersion", build } });
    }
    void writeShipped(const Json& content)
    {
        platform::files::writeAtomically(resources / "EnvironmentConfig.plist", vq::PlistJson::toValue(content).toXml());
    }
    // Empty both when the group is absent and when it has no address, so a comparison with a text
    // fails cleanly in either case.
    std::optional<std::string> api() const
    {
        auto env = EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs();
        return env ? env->api_endpoint : std::nullopt;
    }

    std::filesystem::path resources;
};

TEST_F(EnvironmentConfigTest, ShippedFileFillsEveryGroupWhenThereIsNoCachesCopy)
{
    auto& model = EnvironmentConfigModel::init();
    EXPECT_EQ(&model, &config());
    EXPECT_EQ(api(), "http://shipped");
    EXPECT_EQ(model.thirdparty_configs()->getuiModel->appSecret, "g-secret");
    EXPECT_EQ(model.thirdparty_configs()->firModel->apiToken, "f-token");
    EXPECT_FALSE(model.thirdparty_configs()->umengModel);
    EXPECT_TRUE(model.switch_configs()->bugtags_switcher);
    EXPECT_EQ(model.feature_flags()->displayName, "shipped");
    EXPECT_EQ(model.channel_configs()->channel, "fir");
}

// Reads the real file from the source tree, not the one this fixture writes. It guards against a
// key being lost there: twelve keys in the address group and at least three for each named
// service. The rfind call with position 0 tests for a prefix.
TEST_F(EnvironmentConfigTest, TheRepositorysShippedFileHoldsEveryGroupAndKey)
{
    auto shipped = EnvironmentConfigModel::readConfigFile(std::filesystem::path(vqtest::sourceDirectory()) / "resources/EnvironmentConfig.plist");
    ASSERT_TRUE(shipped);
    auto groups = platform::json::mapObject<EnvironmentConfigModel::Groups>(*shipped);
    ASSERT_TRUE(groups.env_configs && groups.thirdparty_configs && groups.switch_configs && groups.feature_flags
        && groups.channel_configs);
    EXPECT_EQ(platform::json::keyValues(*groups.env_configs).size(), 12u);
    for (const char* service : { "GeTui", "UMeng", "Bugtags", "FIR", "GrowingIO" })
        EXPECT_EQ((*shipped)["thirdparty_configs"][service].size() >= 3, true) << service;
    EXPECT_EQ(groups.env_configs->api_endpoint->rfind("http://127.0.0.1:", 0), 0u);
}

TEST_F(EnvironmentConfigTest, ReplyWithOneGroupReplacesOnlyThatGroupAndIsSaved)
{
    EnvironmentConfigModel::init();
    config().updateConfig(Json { { "channel_configs", { { "channel", "appstore" } } } });
    EXPECT_EQ(config().channel_configs()->channel, "appstore");
    EXPECT_EQ(api(), "http://shipped");
    EXPECT_EQ(config().thirdparty_configs()->getuiModel->appKey, "g-key");

    // With the memory emptied, the new channel can only come from disk. init() follows the update
    // without waitForSaves(), so it has to find the value even then.
    clearGroups();
    EnvironmentConfigModel::init();  // from the caches copy now
    EXPECT_EQ(config().channel_configs()->channel, "appstore");
    EXPECT_EQ(api(), "http://shipped");
}

TEST_F(EnvironmentConfigTest, GroupsAreReplacedWholeAndUnknownKeysAreNeitherKeptNorWritten)
{
    EnvironmentConfigModel::init();
    config().updateConfig(kServer);
    EXPECT_EQ(api(), "http://server");
    // The reply's group has no such key. Its absence shows that the group was replaced as a whole
    // and not merged with the shipped one.
    EXPECT_FALSE(config().env_configs()->brand_equipment_url);
    EXPECT_TRUE(config().switch_configs()->parent_activity_switcher);
    config().waitForSaves();

    auto saved = EnvironmentConfigModel::readConfigFile(EnvironmentConfigModel::cachesPath());
    ASSERT_TRUE(saved);
    EXPECT_FALSE((*saved)["env_configs"].contains("unknown_endpoint"));
    EXPECT_FALSE((*saved)["env_configs"].contains("brand_equipment_url"));
    EXPECT_FALSE(saved->contains("extra_group"));
    EXPECT_EQ((*saved)["switch_configs"]["bugtags_switcher"], false);
    // A group the reply does not mention is still written, so the saved copy is complete and not
    // just the last reply.
    EXPECT_EQ((*saved)["thirdparty_configs"]["GeTui"]["appSecret"], "g-secret");

    struct stat info {};
    ASSERT_EQ(::stat(EnvironmentConfigModel::cachesPath().c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// An empty storedBuild means that no build was ever recorded, as on a fresh install.
struct OverlayCase {
    const char* name;
    std::optional<std::string> storedBuild;
    std::string runningBuild;
    bool overlaid;
};

class OverlayTest : public EnvironmentConfigTest, public ::testing::WithParamInterface<OverlayCase> {};

// The shipped groups win over the reply when the stored build is lower than the running one.
// init() is not called, so the groups start empty and each value seen comes either from the reply
// or from the overlay. With 25 stored and 26 running, the address and the channel are both the
// shipped ones, in memory and in the saved copy.
TEST_P(OverlayTest, ShippedGroupsOverlayTheReplyOnlyAfterAnUpdate)
{
    const auto& c = GetParam();
    if (c.storedBuild)
        vq::saveUserDefault(platform::Value(*c.storedBuild), vq::kUserDefaultBundleVersion);
    setRunningBuild(c.runningBuild);
    config().updateConfig(kServer);
    EXPECT_EQ(api(), c.overlaid ? "http://shipped" : "http://server");
    EXPECT_EQ(config().channel_configs()->channel, c.overlaid ? "fir" : "appstore");
    config().waitForSaves();
    auto saved = EnvironmentConfigModel::readConfigFile(EnvironmentConfigModel::cachesPath());
    EXPECT_EQ((*saved)["env_configs"]["api_endpoint"], c.overlaid ? "http://shipped" : "http://server");
}

// The pair "9" and "10" fixes that builds are compared as numbers: as text "9" would count as the
// later one and the overlay would be skipped. The names become part of the test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Builds, OverlayTest,
    ::testing::Values(OverlayCase { "FirstStartAfterUpdate", "25", "26", true },
        OverlayCase { "NumericallyLowerButTextGreater", "9", "10", true },
        OverlayCase { "FreshInstall", std::nullopt, "26", false },
        OverlayCase { "SameBuild", "26", "26", false },
        OverlayCase { "StoredNewer", "27", "26", false }),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EnvironmentConfigTest, NoFileAtAllLeavesEveryGroupAbsent)
{
    // SetUp() wrote this file. With it gone and no caches copy, init() has nothing to read, and
    // users of the groups must be ready for empty ones.
    std::filesystem::remove(resources / "EnvironmentConfig.plist");
    EnvironmentConfigModel::init();
    EXPECT_FALSE(config().env_configs());
    EXPECT_FALSE(config().thirdparty_configs());
    EXPECT_FALSE(config().switch_configs());
    EXPECT_FALSE(config().channel_configs());
}

// Tries plain text, a binary list header followed by junk, and a valid list that holds an array
// where a dictionary is needed.
TEST_F(EnvironmentConfigTest, UnreadableCachesCopyFallsBackToTheShippedFile)
{
    for (std::string garbage : { std::string("not a plist"), std::string("bplist00\x01\x02", 10),
             vq::PlistJson::toValue(Json::array({ 1, 2 })).toXml() }) {
        platform::files::writeAtomically(EnvironmentConfigModel::cachesPath(), garbage);
        // Without this, the address from the round before would still be in memory and could hide
        // a failed fallback.
        clearGroups();
        EnvironmentConfigModel::init();
        EXPECT_EQ(api(), "http://shipped");
    }
}

TEST_F(EnvironmentConfigTest, MalformedReplyGroupsKeepTheStoredOnes)
{
    EnvironmentConfigModel::init();
    // Text, null and an array stand where dictionaries are expected. Each such group is skipped on
    // its own, and a reply that is no dictionary at all changes nothing.
    config().parseConfig(Json { { "env_configs", "text" }, { "channel_configs", nullptr }, { "switch_configs", Json::array() } });
    config().parseConfig(Json("not a dictionary"));
    EXPECT_EQ(api(), "http://shipped");
    EXPECT_EQ(config().channel_configs()->channel, "fir");
    EXPECT_TRUE(config().switch_configs()->bugtags_switcher);
}

TEST_F(EnvironmentConfigTest, AnUnusableServerAddressNeverReplacesAGoodOne)
{
    // Covers null, empty text, wrong types, other schemes, a scheme without a host and a host
    // without a scheme.
    const std::vector<Json> unusable { nullptr, "", 12, Json::object(), Json::array({ "http://x" }), "ftp://server",
        "javascript:alert(1)", "http://", "server" };
    for (const auto& address : unusable) {
        SCOPED_TRACE(address.dump());
        clearGroups();
        EnvironmentConfigModel::init();
        // Gives each round a good address that differs from the shipped one, so the check can tell
        // that the latest good one is kept. This reply has no brand_equipment_url, so the value of
        // an earlier round is gone before the next reply sets it again.
        config().updateConfig(kServer);
        config().updateConfig(Json { { "env_configs", { { "api_endpoint", address }, { "brand_equipment_url", "http://new/brand" } } } });
        // The address is an exception to replacing groups whole: it stays while its neighbour in
        // the same group is taken from the reply.
        EXPECT_EQ(api(), "http://server");
        EXPECT_EQ(config().env_configs()->brand_equipment_url, "http://new/brand") << "the rest of the group is the reply's";
        config().waitForSaves();
        auto saved = EnvironmentConfigModel::readConfigFile(EnvironmentConfigModel::cachesPath());
        ASSERT_TRUE(saved);
        EXPECT_EQ((*saved)["env_configs"]["api_endpoint"], "http://server");
        EXPECT_EQ((*saved)["env_configs"]["brand_equipment_url"], "http://new/brand");
    }
    // The scheme is accepted in capitals, and the address is kept as written.
    config().updateConfig(Json { { "env_configs", { { "api_endpoint", "HTTPS://other" } } } });
    EXPECT_EQ(api(), "HTTPS://other") << "a good address still replaces the stored one";
}

// The repair is made for the one key. The shipped address fills in for the empty one, while the
// other values of the caches copy, in the same group and in others, are kept.
TEST_F(EnvironmentConfigTest, ACachesCopyWithAnUnusableServerAddressTakesTheShippedOne)
{
    platform::files::writeAtomically(EnvironmentConfigModel::cachesPath(),
        vq::PlistJson::toValue(Json { { "env_configs", { { "api_endpoint", "" }, { "brand_equipment_url", "http://kept" } } },
                                   { "channel_configs", { { "channel", "appstore" } } } })
            .toXml());
    EnvironmentConfigModel::init();
    EXPECT_EQ(api(), "http://shipped");
    EXPECT_EQ(config().env_configs()->brand_equipment_url, "http://kept");
    EXPECT_EQ(config().channel_configs()->channel, "appstore");
}

}

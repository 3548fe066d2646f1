/*
 * Checks how a Bundle looks up its information dictionary and resource files, and how the Device
 * identifier is tied to the sandbox it is stored in. The bundle tests mostly build a small folder
 * tree under the fixture's temporary root and query a Bundle opened on it. The identifier tests
 * change what lies under the sandbox root and ask the same Device object again.
 */
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Sandbox.h"
#include "tests/support/SandboxFixture.h"

using namespace platform;

class BundleDeviceTest : public vqtest::SandboxTest {};

TEST_F(BundleDeviceTest, MainBundleReadsTheShippedInformationDictionary)
{
    auto& bundle = Bundle::mainBundle();
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleIdentifier").asText(), "com.vaxiqo.parents");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString").asText(), "3.2.0");
    EXPECT_EQ(bundle.objectForInfoDictionaryKey("CFBundleVersion").asText(), "320");
    EXPECT_TRUE(bundle.objectForInfoDictionaryKey("missing").isNull());
    EXPECT_EQ(bundle.pathForResource("Info", "plist"), bundle.bundlePath() / "Info.plist");
}

TEST_F(BundleDeviceTest, ResourcesAreFoundInSubFoldersButNeverOutsideTheBundle)
{
    auto folder = root / "bundle";
    std::filesystem::create_directories(folder / "images" / "b");
    std::filesystem::create_directories(folder / "images" / "a");
    ASSERT_TRUE(files::writeAtomically(folder / "images" / "b" / "icon.png", "b"));
    ASSERT_TRUE(files::writeAtomically(folder / "images" / "a" / "icon.png", "a"));
    ASSERT_TRUE(files::writeAtomically(root / "secret.txt", "s"));
    // A property list that can't be parsed must still give a dictionary, only an empty one, so
    // lookups by key keep working.
    ASSERT_TRUE(files::writeAtomically(folder / "Info.plist", "not a property list"));
    Bundle bundle(folder);

    // Both folders hold an icon.png; "a" wins although "b" was created first, so the result
    // follows folder names and not creation order.
    EXPECT_EQ(bundle.pathForResource("icon", "png"), folder / "images" / "a" / "icon.png");
    EXPECT_EQ(bundle.pathForResource("icon.png"), folder / "images" / "a" / "icon.png");
    EXPECT_FALSE(bundle.pathForResource("missing", "png"));
    // The file exists one level above the bundle, so an empty result here comes from refusing the
    // path, not from a missing file. The absolute path below tests the same rule.
    EXPECT_FALSE(bundle.pathForResource("../secret", "txt"));
    EXPECT_FALSE(bundle.pathForResource((root / "secret").string(), "txt"));
    EXPECT_TRUE(bundle.infoDictionary().isDictionary());
    EXPECT_EQ(bundle.infoDictionary().size(), 0u);
}

TEST_F(BundleDeviceTest, TopLevelFilesWinAndNamesMayHoldFolders)
{
    auto folder = root / "bundle";
    std::filesystem::create_directories(folder / "a" / "pages");
    std::filesystem::create_directories(folder / "pages");
    std::filesystem::create_directories(folder / "z");
    for (const auto& file : {folder / "logo.png", folder / "a" / "logo.png", folder / "pages" / "terms.html",
             folder / "a" / "pages" / "terms.html", folder / "z" / "help.html", folder / "a" / "help.html"})
        ASSERT_TRUE(files::writeAtomically(file, "x"));
    Bundle bundle(folder);

    // A file at the exact path from the top wins over a deeper one: "logo.png" skips a/logo.png.
    // Failing that, sub-folders are searched in name order, so "help.html" is found in "a" before
    // "z". Folder names must match whole: "ages/terms.html" finds nothing although
    // "pages/terms.html" ends with it. A bare folder such as "pages" is no resource.
    const struct {
        const char* name;
        std::optional<std::filesystem::path> found;
    } cases[] = {
        {"logo.png", folder / "logo.png"},
        {"pages/terms.html", folder / "pages" / "terms.html"},
        {"help.html", folder / "a" / "help.html"},
        {"z/help.html", folder / "z" / "help.html"},
        {"pages/help.html", std::nullopt},
        {"ages/terms.html", std::nullopt},
        {"pages", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bundle.pathForResource(c.name), c.found) << c.name;
}

TEST_F(BundleDeviceTest, DeviceIdentifierIsStableForAnInstallationAndNewForAnother)
{
    auto& device = Device::currentDevice();
    std::string first = device.identifierForVendor();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_EQ(device.identifierForVendor(), first);

    vqtest::TempDir otherRoot;
    // Another root stands for another installation. The identifier must follow the root, so a
    // value remembered for the whole process would fail here, and going back must bring the first
    // one back from its own sandbox.
    Sandbox::setRoot(otherRoot.path());
    std::string other = device.identifierForVendor();
    EXPECT_NE(other, first);
    Sandbox::setRoot(root);
    EXPECT_EQ(device.identifierForVendor(), first);
}

TEST_F(BundleDeviceTest, AnUnreadableIdentifierFileIsReplaced)
{
    ASSERT_TRUE(files::writeAtomically(Sandbox::preferences() / "DeviceIdentifier", "garbage"));
    std::string identifier = Device::currentDevice().identifierForVendor();
    EXPECT_EQ(identifier.size(), 36u);
    // The replacement has to be kept: a second call gives the same identifier, not another fresh
    // one.
    EXPECT_EQ(Device::currentDevice().identifierForVendor(), identifier);
}

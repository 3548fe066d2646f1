/*
 * Exercises the small core helpers inside a sandboxed fixture: stored defaults, temporary images,
 * file deletion, screen scaling, version comparison and text clean-up. The tests with side effects
 * call a helper and then look at the result by another route, such as a directory listing, stat or
 * the defaults dictionary. The pure functions are driven by tables of input and expected output.
 * The main screen is shared between tests, so the fixture resets it after each one.
 */
#include "core/Keys.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Screen.h"
#include "tests/support/SandboxFixture.h"

#include <sys/stat.h>

#include <fstream>
#include <set>

using namespace vq;
using platform::Value;

namespace {

// Folders get a trailing slash, so comparing whole sets tells a folder from a file of the same
// name and also exposes stray files a helper might leave behind.
std::set<std::string> listTree(const std::filesystem::path& folder)
{
    std::set<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.insert(std::filesystem::relative(entry.path(), folder).string() + (entry.is_directory() ? "/" : ""));
    return entries;
}

std::string contents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}

class HelpersTest : public vqtest::SandboxTest {
protected:
    void TearDown() override
    {
        // ScaledLengthByScreenClass changes the size and idiom of the shared screen; without this
        // reset they would carry over into whichever test runs next.
        platform::Screen::main().reset();
        SandboxTest::TearDown();
    }
};

TEST_F(HelpersTest, NetworkFlagIsFalseOnAFirstInstallationAndFollowsTheStoredState)
{
    EXPECT_FALSE(networkIsReachable());
    // The 2 shows that the stored number is not simply compared with 1, and empty text reads as
    // unreachable.
    const std::pair<Value, bool> cases[] = {
        {Value(1), true}, {Value(0), false}, {Value(true), true}, {Value(false), false}, {Value(2), true}, {Value(""), false}};
    for (const auto& [stored, reachable] : cases) {
        saveUserDefault(stored, kUserDefaultNetworkState);
        EXPECT_EQ(networkIsReachable(), reachable) << stored.asText();
    }
}

TEST_F(HelpersTest, SavedDefaultsAreOnDiskAtOnce)
{
    saveUserDefault(Value("token-value"), kUserDefaultAccessToken);
    // Drops the defaults object held in memory, so the read below has to find what was saved
    // rather than a live copy.
    platform::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(userDefaultForKey(kUserDefaultAccessToken), Value("token-value"));
    EXPECT_FALSE(userDefaultForKey("never set"));
}

TEST_F(HelpersTest, ClearUserDefaultsKeepsTheKeysWithEmptyText)
{
    saveUserDefault(Value("42"), kUserDefaultSelectedChild);
    saveUserDefault(Value(7), "kept");
    // The number 3 and the null value name no key and are skipped, while "never set" is a proper
    // key and gains empty text although nothing was stored under it.
    clearUserDefaults({Value(kUserDefaultSelectedChild), Value(3), Value(), Value("never set")});
    clearUserDefaults({});

    EXPECT_EQ(userDefaultForKey(kUserDefaultSelectedChild), Value(""));
    EXPECT_EQ(userDefaultForKey("never set"), Value(""));
    EXPECT_EQ(userDefaultForKey("kept"), Value(7));
    // Three entries: the selected child, "never set" and "kept". A fourth would mean one of the
    // entries that are not text had been turned into a key.
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults().dictionaryRepresentation().size(), 3u);
}

TEST_F(HelpersTest, TempImagesGoUnderCreationTimeAndIndex)
{
    // The two calls cover both forms of picture data, text and bytes, and the second one writes
    // into a folder that already exists.
    saveTempClassNewsImage(std::string_view("png-0"), "1765612800/0.png");
    saveTempClassNewsImage(platform::Bytes{'p', '1'}, "1765612800/1.png");

    auto folder = tempClassNewsImageFolder();
    EXPECT_EQ(folder, platform::Sandbox::caches() / "tempClassNewsSendImage");
    EXPECT_EQ(listTree(folder), (std::set<std::string>{"1765612800/", "1765612800/0.png", "1765612800/1.png"}));
    EXPECT_EQ(contents(folder / "1765612800" / "0.png"), "png-0");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "1765612800").c_str(), &info), 0);
    // The mask leaves just the permission bits; 0700 means that the owner alone can enter the
    // folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(HelpersTest, TempImagePathsThatLeaveTheFolderAreRefused)
{
    // Both "../escape.png" and "a/../../escape.png" would resolve to escape.png directly in the
    // caches folder, one level above the image folder. The absolute path would replace the base
    // altogether, and the last two carry no file name.
    for (const char* path : {"../escape.png", "a/../../escape.png", "/tmp/vq-escape.png", "", "dir/"})
        saveTempClassNewsImage(std::string_view("x"), path);
    EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::caches() / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::caches().parent_path() / "escape.png"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/vq-escape.png"));
}

TEST_F(HelpersTest, DeleteFilesRemovesFilesAndTreesAndSkipsTheRest)
{
    saveTempClassNewsImage(std::string_view("x"), "T/0.png");
    auto file = platform::Sandbox::documents() / "LOGIN_SUCCESSTIME.archive";
    std::ofstream(file) << "x";
    auto kept = platform::Sandbox::documents() / "kept";
    std::ofstream(kept) << "x";

    // The missing path, the number, the null and the empty text must neither throw nor stop the
    // run. "kept" lies beside the deleted file, so a deletion that spread to the whole folder
    // would show.
    deleteFilesAtPaths({Value(file.string()), Value(tempClassNewsImageFolder().string()), Value((root / "missing").string()),
        Value(5), Value(), Value("")});

    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(tempClassNewsImageFolder() / "T"));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(HelpersTest, ScaledLengthByScreenClass)
{
    struct Case {
        platform::Size size;
        platform::UserInterfaceIdiom idiom;
        double expected;
    };
    // On a phone 30 is divided by 2, 2.5 or 3, giving 15, 12 or 10, and turning the screen
    // sideways changes nothing. With the pad idiom the result is 10 even at phone sizes.
    const Case cases[] = {
        {{414, 736}, platform::UserInterfaceIdiom::Phone, 15},
        {{736, 414}, platform::UserInterfaceIdiom::Phone, 15},
        {{375, 667}, platform::UserInterfaceIdiom::Phone, 12},
        {{320, 568}, platform::UserInterfaceIdiom::Phone, 10},
        {{768, 1024}, platform::UserInterfaceIdiom::Pad, 10},
        {{414, 736}, platform::UserInterfaceIdiom::Pad, 10},
        {{375, 667}, platform::UserInterfaceIdiom::Pad, 10},
    };
    for (const auto& c : cases) {
        platform::Screen::main().setSize(c.size);
        platform::Screen::main().setIdiom(c.idiom);
        EXPECT_DOUBLE_EQ(scaledLength(30), c.expected) << c.size.width << "x" << c.size.height;
    }
}

TEST_F(HelpersTest, VersionsComeFromTheInformationDictionary)
{
    EXPECT_EQ(appShortVersion(), "3.2.0");
    EXPECT_EQ(appBuildVersion(), "320");
}

TEST_F(HelpersTest, IsVersionNotLower)
{
    struct Case {
        std::optional<std::string> a;
        std::optional<std::string> b;
        bool expected;
    };
    // Parts compare as numbers, so 1.10 is above 1.9 and 1.01 equals 1.1. The 24-digit row does
    // not fit a 64-bit integer and must still compare correctly. An absent version on either side
    // gives true, whereas an empty one ranks below "1".
    const Case cases[] = {
        {"10", "9", true},
        {"9", "10", false},
        {"1.10", "1.9", true},
        {"1.9", "1.10", false},
        {"3.2.0", "3.2.0", true},
        {"2.0", "2.0.1", false},
        {"2.0.1", "2.0", true},
        {"320", "319", true},
        {"1.01", "1.1", true},
        {"100000000000000000000000", "99999999999999999999999", true},
        {"", "1", false},
        {"1", "", true},
        {std::nullopt, "1", true},
        {"1", std::nullopt, true},
        {"1.0a", "1.0b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isVersionNotLower(c.a, c.b), c.expected) << c.a.value_or("<absent>") << " vs " << c.b.value_or("<absent>");
}

TEST_F(HelpersTest, StripControlCharacters)
{
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    // Control characters become one space each, except line feed and carriage return, which stay.
    // The explicit length of 8 keeps the bytes after the embedded zero: six controls between x and
    // y give six spaces. C2 80 and C2 9F are the two-byte forms of U+0080 and U+009F; U+00A0 lies
    // just past that range and is kept.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", ""},
        {"a\tb", "a b"},
        {"a\nb\rc", "a\nb\rc"},
        {std::string("x\0\x01\x0b\x0c\x1f\x7fy", 8), "x      y"},
        {"班级\xC2\x80\xC2\x9F圈\xC2\xA0", "班级  圈\xC2\xA0"},
        {"plain text 文字", "plain text 文字"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripControlCharacters(c.text), c.expected) << c.text.value_or("<absent>");
}

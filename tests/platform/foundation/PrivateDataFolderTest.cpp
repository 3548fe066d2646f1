#include "platform/foundation/Sandbox.h"
#include "tests/support/SandboxFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

void setMode(const fs::path& path, mode_t mode)
{
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

}

class PrivateDataFolder : public vqtest::SandboxTest {};

// A data folder an earlier run (or another program) left open to others: folders 0755 and 0777,
// files 0644 and 0666, three levels down. The client's start makes every one of them the
// parent's alone, keeping the owner's own rights, and follows no link out of the folder.
TEST_F(PrivateDataFolder, StartingTheClientTakesGroupAndOtherRightsFromWhatIsAlreadyThere)
{
    vqtest::TempDir outside;
    const fs::path elsewhere = outside.path() / "someone-elses.txt";
    std::ofstream(elsewhere) << "not the client's";
    setMode(elsewhere, 0644);

    struct Entry {
        fs::path path;
        mode_t before;
        mode_t after;
    };
    const std::vector<Entry> entries{
        {root, 0755, 0700},
        {root / "Library", 0777, 0700},
        {root / "Library" / "Caches", 0750, 0700},
        {root / "Library" / "Caches" / "WebKit", 0705, 0700},
        {root / "Documents", 0711, 0700},
        {root / "Documents" / "vaxiqo.db", 0644, 0600},
        {root / "Library" / "Caches" / "picture", 0666, 0600},
        {root / "Library" / "Caches" / "WebKit" / "cookies", 0664, 0600},
        {root / "Library" / "Caches" / "run.sh", 0775, 0700},
    };
    for (const auto& entry : entries) {
        if (entry.path.filename().string().find('.') == std::string::npos && entry.path.filename() != "picture"
            && entry.path.filename() != "cookies")
            fs::create_directories(entry.path);
        else
            std::ofstream(entry.path) << "kept";
    }
    fs::create_symlink(elsewhere, root / "Documents" / "link");
    for (const auto& entry : entries)
        setMode(entry.path, entry.before);

    platform::Sandbox::makePrivate();

    for (const auto& entry : entries)
        EXPECT_EQ(modeOf(entry.path), entry.after) << entry.path;
    EXPECT_EQ(modeOf(elsewhere), 0644u) << "a link out of the folder is not followed";
    std::ifstream kept(root / "Documents" / "vaxiqo.db");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept") << "nothing is lost";
}

// A data folder that does not exist yet is made the parent's alone, with the folders above it.
TEST_F(PrivateDataFolder, AFolderNotThereYetIsMadeOwnerOnly)
{
    const fs::path fresh = root / "new" / "data";
    platform::Sandbox::setRoot(fresh);
    platform::Sandbox::makePrivate();
    EXPECT_EQ(modeOf(fresh), 0700u);
    platform::Sandbox::setRoot(root);
}

#include "platform/web/WebProcessSandbox.h"

#include <glib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The folders the engine's sandbox leaves for each web process go with the process that made
// them; another run's, and anything else there, stay.
TEST(SandboxFolders, OnlyThisProcesssWebProcessFoldersAreRemoved)
{
    const std::filesystem::path folder = std::filesystem::path(g_get_user_runtime_dir()) / ".flatpak";
    const std::string pid = std::to_string(::getpid());
    const std::vector<std::string> ours{"webkit-" + pid + "-4", "webkit-" + pid + "-17"};
    const std::vector<std::string> others{"webkit-" + pid + "0-4", "webkit-1-" + pid, "webkit-" + pid + "-x", "app-" + pid + "-4"};
    for (const auto& names : {ours, others})
        for (const auto& name : names) {
            std::filesystem::create_directories(folder / name);
            std::filesystem::create_directories(folder / name / "inner");
        }
    platform::web::removeSandboxInstanceFolders();
    for (const auto& name : ours)
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    for (const auto& name : others) {
        EXPECT_TRUE(std::filesystem::exists(folder / name / "inner")) << name;
        std::error_code ignored;
        std::filesystem::remove_all(folder / name, ignored);
    }
}

}

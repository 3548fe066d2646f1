// Runs the client's tour as a person runs it with `make run`: the vaxiqo program against a
// stand-in server on loopback, on a fresh data folder.
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path clientProgram()
{
    return fs::read_symlink("/proc/self/exe").parent_path() / "vaxiqo";
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exit status of the program, or -1 when it could not run; what it logs goes to `log`, what
// it prints to `printed`.
int run(const std::vector<std::string>& arguments, const fs::path& log, const fs::path& printed)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

class TourSmoke : public vqtest::StandInServerTest {
protected:
    const fs::path data = root / "client";
    const fs::path screens = root / "screens";
    const fs::path log = root / "tour.log";
    const fs::path printed = root / "tour.txt";

    // The tour on the data folder as `make run` prepares it: the configuration names this server.
    int runTour()
    {
        const auto program = clientProgram();
        EXPECT_TRUE(fs::exists(program)) << program << " is not built";
        fs::create_directories(data / "Library" / "Caches");
        auto plist = readFile(fs::path(VQ_SOURCE_DIR) / "resources" / "EnvironmentConfig.plist");
        plist = std::regex_replace(plist, std::regex("http://127\\.0\\.0\\.1:8480"), stub().baseUrl());
        std::ofstream(data / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;

        // The tour changes the server's moments through its hooks, with the key this server made.
        ::setenv("VQ_STAND_IN_KEY", stub().hookKey().c_str(), 1);
        // No display, as `make run` has on a server: the client draws its pages on one of its own.
        const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
        ::unsetenv("DISPLAY");
        const int status = run({program.string(), "--data-dir", data.string(), "--screens", screens.string(), "--tour"}, log, printed);
        if (!display.empty())
            ::setenv("DISPLAY", display.c_str(), 1);
        ::unsetenv("VQ_STAND_IN_KEY");
        return status;
    }
};

TEST_F(TourSmoke, EveryStepLeavesItsScreenshot)
{
    ASSERT_EQ(runTour(), 0) << readFile(log);
    EXPECT_EQ(readFile(log).find("no display"), std::string::npos) << "every page was drawn by the browser";
    // Every label given room for several lines shows all the lines its text takes.
    const auto steps = readFile(printed);
    EXPECT_EQ(steps.find("a label shows"), std::string::npos) << steps;

    const auto index = readFile(screens / "index.html");
    const std::regex image("<img src=\"([0-9]+\\.png)\"");
    std::size_t shots = 0;
    for (auto it = std::sregex_iterator(index.begin(), index.end(), image); it != std::sregex_iterator(); ++it) {
        const auto png = readFile(screens / (*it)[1].str());
        EXPECT_GT(png.size(), 1000u) << (*it)[1];
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8)) << (*it)[1];
        ++shots;
    }
    EXPECT_GE(shots, 13u);
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(screens))
        files += entry.path().extension() == ".png";
    EXPECT_EQ(files, shots) << "every screenshot is in the index";

    // The pull-down is shot while its refresh is under way, so it differs from the feed after it.
    const auto shotOf = [&](const std::string& step) {
        std::smatch found;
        const std::regex figure("<img src=\"([0-9]+\\.png)\" alt=\"" + step + "\"");
        return std::regex_search(index, found, figure) ? readFile(screens / found[1].str()) : std::string();
    };
    const auto pulling = shotOf("班级圈：下拉刷新");
    ASSERT_FALSE(pulling.empty());
    EXPECT_NE(pulling, shotOf("班级圈：新动态"));
    // The article was opened by tapping its card on the discover page, which only a laid-out page has.
    EXPECT_FALSE(shotOf("发现：文章").empty());
}

// Whoever made the data folder open to others before (an earlier `make run` made it 0755), after
// a tour whose pages the engine drew nothing in it is readable or writable by another user.
TEST_F(TourSmoke, TheDataFolderIsTheParentsAloneAfterPagesWereShown)
{
    fs::create_directories(data / "Library" / "Caches");
    for (const auto& folder : {data, data / "Library", data / "Library" / "Caches"})
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    ASSERT_EQ(runTour(), 0) << readFile(log);

    std::size_t seen = 0;
    std::vector<std::string> open;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        ++seen;
        const auto perms = entry.symlink_status().permissions();
        if (!entry.is_symlink() && (perms & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            open.push_back(fs::relative(entry.path(), data).string());
    }
    const auto top = fs::status(data).permissions();
    EXPECT_EQ(top & (fs::perms::group_all | fs::perms::others_all), fs::perms::none) << "the data folder itself";
    EXPECT_TRUE(fs::exists(data / "Library" / "Caches" / "WebKit")) << "the engine kept its files there";
    EXPECT_GT(seen, 10u);
    EXPECT_TRUE(open.empty()) << open.size() << " open to others, the first: " << open.front();
}

}

// Cold start of the client to the tab shell's first painted screen, as a whole process, with an
// archived login and the stand-in server on loopback; against a bare process that opens the same
// SQLite file and property lists and paints one empty frame to PNG.
#include "RatioReporter.h"

#include "core/Keys.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "server/StandInServer.h"

#include <cairo.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Setup {
    fs::path self;
    fs::path client;
    fs::path data;
    fs::path screens;
};

Setup& setup()
{
    static Setup s;
    return s;
}

bool run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A signed-in parent whose last login was yesterday, on a data folder that talks to the server.
bool prepare(const std::string& baseUrl, vq::server::StandInServer& server)
{
    auto& s = setup();
    s.data = fs::temp_directory_path() / ("vq-cold-start-" + std::to_string(::getpid()));
    s.screens = s.data / "screens";
    fs::remove_all(s.data);
    fs::create_directories(s.data / "Library" / "Caches");
    auto plist = readFile(platform::Sandbox::bundle() / "EnvironmentConfig.plist");
    for (std::size_t at; (at = plist.find("http://127.0.0.1:8480")) != std::string::npos;)
        plist.replace(at, 21, baseUrl);
    std::ofstream(s.data / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;

    platform::Sandbox::setRoot(s.data);
    platform::UserDefaults::resetStandardUserDefaults();
    server.accessTokens().add("bench-token");
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    session.saveUserIdentifie(platform::Json{{"access_token", "bench-token"}, {"current_user_id", "10001"}});
    vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    session.updateUserInfo(platform::Json{{"parent_id", "10001"}, {"parent_display_name", "王芳"},
        {"students", platform::Json::array({platform::Json{{"user_id", "20001"}, {"user_display_name", "李小明"}}})}});
    vq::saveUserDefault(platform::Value(vq::appBuildVersion().value_or("")), vq::kUserDefaultBundleVersion);
    vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
    return platform::KeyedArchive::archiveRootObject(platform::Value(platform::Date::now().addingTimeInterval(-86400)),
        s.data / "Library" / "Caches" / vq::kLoginSuccessTimeArchive);
}

// The floor: what any client must do to show its first screen from the same files.
int bareStart(const fs::path& data, const fs::path& screens)
{
    sqlite3* db = nullptr;
    if (sqlite3_open((data / "Documents" / "10001.sqlite").c_str(), &db) != SQLITE_OK)
        return 1;
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The configuration, the user defaults and the login archive.
    for (const auto& folder : {data / "Library" / "Caches", data / "Library" / "Preferences"}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            const auto extension = entry.path().extension();
            if (extension != ".plist" && extension != ".archive")
                continue;
            if (auto bytes = platform::files::read(entry.path()))
                (void)platform::Value::fromPropertyList(*bytes);
        }
    }
    fs::create_directories(screens);
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 750, 1334);
    auto* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    const auto status = cairo_surface_write_to_png(surface, (screens / "bare.png").c_str());
    cairo_surface_destroy(surface);
    return status == CAIRO_STATUS_SUCCESS ? 0 : 1;
}

void BM_ClientColdStart(benchmark::State& state)
{
    const auto& s = setup();
    for (auto _ : state) {
        if (!run({s.client.string(), "--data-dir", s.data.string(), "--screens", s.screens.string(), "--stop-at-home"}))
            state.SkipWithError("the client did not reach the tab shell");
    }
}

void BM_BareProcess(benchmark::State& state)
{
    const auto& s = setup();
    for (auto _ : state) {
        if (!run({s.self.string(), "--bare", s.data.string(), s.screens.string()}))
            state.SkipWithError("the bare process failed");
    }
}

BENCHMARK(BM_ClientColdStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareProcess)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--bare")
        return bareStart(argv[2], argv[3]);

    platform::Log::setSink([](const std::string&) {});
    auto& s = setup();
    s.self = fs::read_symlink("/proc/self/exe");
    s.client = s.self.parent_path() / "vaxiqo";
    if (!fs::exists(s.client)) {
        std::fprintf(stderr, "bench_cold_start: %s is not built\n", s.client.c_str());
        return 1;
    }
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    if (!server.start(0) || !prepare(server.baseUrl(), server)) {
        std::fprintf(stderr, "bench_cold_start: could not set up the server and the data folder\n");
        return 1;
    }

    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    server.stop();
    fs::remove_all(s.data);

    std::printf("\n");
    reporter.printRatio("BM_ClientColdStart/iterations:5/real_time", "BM_BareProcess/iterations:5/real_time",
        "a bare process (sqlite3 open, plists read, one empty PNG frame)", 2.0);
    return 0;
}

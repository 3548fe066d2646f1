// Cold start of the client to the tab shell's first painted screen, as a whole process, with an
// archived login and the stand-in server on loopback; against a bare process that opens the same
// SQLite file and property lists and paints one empty frame to PNG.
#include "PairedRatio.h"
#include "RatioReporter.h"
#include "SignedInDataFolder.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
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

// Each repetition starts one untimed process first, so neither side pays for a cold page cache.
void BM_ClientColdStart(benchmark::State& state)
{
    const auto& s = setup();
    const std::vector<std::string> client{s.client.string(), "--data-dir", s.data.string(), "--screens", s.screens.string(), "--stop-at-home"};
    run(client);
    for (auto _ : state) {
        if (!run(client))
            state.SkipWithError("the client did not reach the tab shell");
    }
}

void BM_BareProcess(benchmark::State& state)
{
    const auto& s = setup();
    const std::vector<std::string> bare{s.self.string(), "--bare", s.data.string(), s.screens.string()};
    run(bare);
    for (auto _ : state) {
        if (!run(bare))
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
    SignedInDataFolder data("vq-cold-start");
    s.data = data.path();
    s.screens = s.data / "screens";
    if (!server.start(0) || !data.prepare(server.baseUrl(), server)) {
        std::fprintf(stderr, "bench_cold_start: could not set up the server and the data folder\n");
        return 1;
    }

    // A busy machine delays the client's threads more than the bare process's one.
    const double aim = BenchLoad::requested() > 0 ? 2.0 : 1.5;
    const std::string against = "a bare process (sqlite3 open, plists read, one empty PNG frame)";
    RatioReporter reporter;
    // Then a client and a bare process in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&] {
        if (reporter.ratio("BM_ClientColdStart", "BM_BareProcess") <= 0)
            return;
        constexpr int kPairs = 11;
        const std::vector<std::string> client{s.client.string(), "--data-dir", s.data.string(), "--screens", s.screens.string(), "--stop-at-home"};
        const std::vector<std::string> bare{s.self.string(), "--bare", s.data.string(), s.screens.string()};
        PairedRatio::print("cold start to the first painted tab / bare process", "BM_ClientColdStart",
            PairedRatio::measure([&] { run(client); }, [&] { run(bare); }, kPairs), against, aim);
    });
    server.stop();

    std::printf("\n");
    reporter.printRatio("", "BM_ClientColdStart", "BM_BareProcess", against, aim);
    return 0;
}

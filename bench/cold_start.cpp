// Cold start of the client to the tab shell's first painted screen, as a whole process, with an
// archived login and the stand-in server on loopback; against the floor, a small program of its
// own (vaxiqo-cold-start-floor, linking only SQLite, libplist, Pango and Cairo) that opens the same
// store, reads the same property lists, lays out and paints a line of Chinese text in the client's
// fonts and writes the picture. The two run in turn, pair by pair.
#include "PairedRatio.h"
#include "RatioReporter.h"
#include "SignedInDataFolder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "server/StandInServer.h"

#include <spawn.h>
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
    fs::path floor;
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

void BM_FloorProgram(benchmark::State& state)
{
    const auto& s = setup();
    const std::vector<std::string> bare{s.floor.string(), s.data.string(), s.screens.string()};
    run(bare);
    for (auto _ : state) {
        if (!run(bare))
            state.SkipWithError("the floor program failed");
    }
}

BENCHMARK(BM_ClientColdStart)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FloorProgram)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}

int main(int argc, char** argv)
{
    platform::Log::setSink([](const std::string&) {});
    auto& s = setup();
    const auto folder = fs::read_symlink("/proc/self/exe").parent_path();
    s.client = folder / "vaxiqo";
    s.floor = folder / "vaxiqo-cold-start-floor";
    for (const auto& program : {s.client, s.floor}) {
        if (!fs::exists(program)) {
            std::fprintf(stderr, "bench_cold_start: %s is not built\n", program.c_str());
            return 1;
        }
    }
    vq::server::StandInServer server((fs::path(VQ_SOURCE_DIR) / "server" / "fixtures").string());
    SignedInDataFolder data("vq-cold-start");
    s.data = data.path();
    s.screens = s.data / "screens";
    if (!server.start(0) || !data.prepare(server.baseUrl(), server)) {
        std::fprintf(stderr, "bench_cold_start: could not set up the server and the data folder\n");
        return 1;
    }

    const double aim = 2.0;
    const std::string against = "the floor program (sqlite3 open, plists read, a line of Chinese laid out and painted with Pango, PNG written)";
    RatioReporter reporter;
    // Then the client and the floor program in turn: load from the rest of the machine falls on both.
    reporter.runBenchmarks(&argc, argv, [&] {
        if (reporter.ratio("BM_ClientColdStart", "BM_FloorProgram") <= 0)
            return;
        constexpr int kPairs = 11;
        const std::vector<std::string> client{s.client.string(), "--data-dir", s.data.string(), "--screens", s.screens.string(), "--stop-at-home"};
        const std::vector<std::string> bare{s.floor.string(), s.data.string(), s.screens.string()};
        PairedRatio::print("cold start to the first painted tab / floor program", "BM_ClientColdStart",
            PairedRatio::measure([&] { run(client); }, [&] { run(bare); }, kPairs), against, aim);
    });
    server.stop();

    std::printf("\n");
    reporter.printRatio("", "BM_ClientColdStart", "BM_FloorProgram", against, aim);
    return 0;
}

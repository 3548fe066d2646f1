// The stand-in server's sessions file with 5,000 and 20,000 sessions (three people each): loading
// it at a start, and what a sign-in and a sign-out write (a line each, appended), against reading and
// writing the whole file's bytes. Prints the ratios at 20,000 and how each grows from 5,000 to 20,000
// (aim: loading at most 5x, in step with the sessions; a sign-in at most 2x: it costs the same
// however many sessions there are).
#include "platform/foundation/FileUtil.h"
#include "server/AccessTokens.h"

#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFewer = 5000;
constexpr int kMore = 20000;

std::filesystem::path g_folder;

std::filesystem::path sessionsFile(std::int64_t sessions)
{
    return g_folder / ("sessions-" + std::to_string(sessions) + ".json");
}

std::string tokenOf(int n)
{
    char text[40];
    std::snprintf(text, sizeof text, "%032x", n * 2654435761u);
    return text;
}

// The file as a server with that many sessions leaves it.
void prepareFile(int sessions)
{
    vq::server::AccessTokens tokens;
    tokens.setLog([](const std::string&) {});
    for (int n = 0; n < sessions; ++n)
        tokens.add(tokenOf(n), {{std::to_string(10000 + n), "家长", "avatar-parent"},
            {std::to_string(200000 + n), "孩子", "avatar-child"}, {std::to_string(400000 + n), "孩子二", ""}});
    tokens.persistTo(sessionsFile(sessions));
}

void prepareFiles()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-bench-sessions-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    g_folder = pattern;
    prepareFile(kFewer);
    prepareFile(kMore);
}

void BM_LoadSessions(benchmark::State& state)
{
    for (auto _ : state) {
        vq::server::AccessTokens tokens;
        tokens.setLog([](const std::string&) {});
        tokens.persistTo(sessionsFile(state.range(0)));
        benchmark::DoNotOptimize(tokens.contains(tokenOf(0)));
    }
}

void BM_SaveOnSignIn(benchmark::State& state)
{
    vq::server::AccessTokens tokens;
    tokens.setLog([](const std::string&) {});
    tokens.persistTo(sessionsFile(state.range(0)));
    auto n = state.range(0);
    for (auto _ : state) {
        // A sign-in and a sign-out: the file is written twice with the same sessions around it.
        state.PauseTiming();
        const std::string token = tokenOf(int(n++));
        state.ResumeTiming();
        tokens.add(token, {{"10001", "王芳", ""}});
        state.PauseTiming();
        tokens.remove(token);
        state.ResumeTiming();
    }
}

void BM_ReadSessionBytes(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::files::read(sessionsFile(state.range(0))));
}

void BM_WriteSessionBytes(benchmark::State& state)
{
    const auto bytes = platform::files::read(sessionsFile(state.range(0))).value_or("");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::files::writeAtomically(g_folder / "copy.json", bytes));
}

}

BENCHMARK(BM_LoadSessions)->Arg(kFewer)->Arg(kMore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSessionBytes)->Arg(kMore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnSignIn)->Arg(kFewer)->Arg(kMore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSessionBytes)->Arg(kMore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    prepareFiles();
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv);
    std::printf("\n");
    reporter.printRatio("", "BM_LoadSessions/20000", "BM_ReadSessionBytes/20000", "reading the file's bytes", 0);
    reporter.printRatio("", "BM_SaveOnSignIn/20000", "BM_WriteSessionBytes/20000", "writing the file's bytes", 0);
    reporter.printRatio("stand-in: sessions loaded, 20,000 / 5,000", "BM_LoadSessions/20000", "BM_LoadSessions/5000", "loading 5,000 sessions", 5);
    reporter.printRatio("stand-in: a sign-in among 20,000 / 5,000 sessions", "BM_SaveOnSignIn/20000", "BM_SaveOnSignIn/5000", "a sign-in among 5,000 sessions", 2);
    std::printf("20,000 sessions: load %.1f ms, save %.1f ms\n", reporter.time("BM_LoadSessions/20000"),
        reporter.time("BM_SaveOnSignIn/20000"));
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
    return 0;
}

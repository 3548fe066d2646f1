// The stand-in server's sessions file with 5,000 and 20,000 sessions (three people each): loading
// it as a start reads it (the load alone, warm, the two sizes in turn), and what a sign-in and a
// sign-out write (a line each, appended), against reading and writing the whole file's bytes.
// Prints the ratios at 20,000 and how each grows from 5,000 to 20,000 (aim: loading at most 5x,
// in step with the sessions; a sign-in at most 2x: it costs the same however many sessions there
// are).
#include "platform/foundation/FileUtil.h"
#include "server/AccessTokens.h"

#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The sessions of the file read, as a start reads them (the file's bytes, their parsing, the
// sessions kept), and nothing else: a start then writes the file afresh, which is not loading.
double loadSeconds(std::int64_t sessions)
{
    vq::server::AccessTokens tokens;
    tokens.setLog([](const std::string&) {});
    const auto start = std::chrono::steady_clock::now();
    tokens.loadFrom(sessionsFile(sessions));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!tokens.contains(tokenOf(0)))
        std::abort();
    return seconds;
}

void BM_LoadSessions(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(loadSeconds(state.range(0)));
}

// Loading 20,000 sessions against loading 5,000, in turn, after a first untimed pair (the file's
// pages and the allocator warm).
void printLoadsInTurn()
{
    constexpr int kPairs = 41;
    loadSeconds(kMore);
    loadSeconds(kFewer);
    std::vector<double> ratios, more, fewer;
    for (int i = 0; i < kPairs; ++i) {
        double moreSeconds = 0, fewerSeconds = 0;
        if (i % 2 == 0) {
            moreSeconds = loadSeconds(kMore);
            fewerSeconds = loadSeconds(kFewer);
        } else {
            fewerSeconds = loadSeconds(kFewer);
            moreSeconds = loadSeconds(kMore);
        }
        ratios.push_back(moreSeconds / fewerSeconds);
        more.push_back(moreSeconds * 1000);
        fewer.push_back(fewerSeconds * 1000);
    }
    auto figure = PairedRatio::figureOf(ratios);
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    figure.oursMilliseconds = median(more);
    figure.floorMilliseconds = median(fewer);
    std::printf("sessions loaded in turn: 20,000 in %.1f ms, 5,000 in %.1f ms\n", figure.oursMilliseconds, figure.floorMilliseconds);
    PairedRatio::print("stand-in: sessions loaded, 20,000 / 5,000", "BM_LoadSessions/20000", figure, "loading 5,000 sessions", 5);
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

BENCHMARK(BM_LoadSessions)->Arg(kFewer)->Arg(kMore)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ReadSessionBytes)->Arg(kMore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveOnSignIn)->Arg(kFewer)->Arg(kMore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteSessionBytes)->Arg(kMore)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    prepareFiles();
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [&reporter] {
        printLoadsInTurn();
        reporter.printPaired("stand-in: a sign-in among 20,000 / 5,000 sessions", "BM_SaveOnSignIn/20000", "BM_SaveOnSignIn/5000",
            "a sign-in among 5,000 sessions", 2);
    });
    std::printf("\n");
    reporter.printRatio("", "BM_LoadSessions/20000", "BM_ReadSessionBytes/20000", "reading the file's bytes", 0);
    reporter.printRatio("", "BM_SaveOnSignIn/20000", "BM_WriteSessionBytes/20000", "writing the file's bytes", 0);
    std::printf("20,000 sessions: load %.1f ms, a sign-in and a sign-out %.1f ms\n", reporter.time("BM_LoadSessions/20000"),
        reporter.time("BM_SaveOnSignIn/20000"));
    std::error_code error;
    std::filesystem::remove_all(g_folder, error);
    return 0;
}

// Start-up loads: the environment configuration from its caches copy and the parent session from
// the user's database and user defaults, each against reading the same files' bytes. Prints the
// absolute times (target: under 1 ms each) and the ratios to the byte reads, then both once more
// taken in turn with the byte reads.
#include "core/Keys.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/session/ParentInfoCenter.h"
#include "core/store/XGRKTBTool.h"
#include "core/util/Helpers.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include "bench/BenchRow.h"
#include "bench/PairedRatio.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace {


std::filesystem::path databasePath()
{
    return platform::Sandbox::documents() / "20001.sqlite";
}

void prepareSandbox()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vq-bench-config-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    platform::Sandbox::setRoot(pattern);
    platform::UserDefaults::resetStandardUserDefaults();

    auto& config = vq::EnvironmentConfigModel::sharedEnvironmentConfigModel();
    config.saveConfig();
    config.waitForSaves();

    vq::saveUserDefault(platform::Value("20001"), vq::kUserDefaultCurrentUserId);
    vq::XGRKTBTool::sharedRKTBManager().createCustomDBWithName(std::nullopt);
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    session.saveUserIdentifie(platform::Json { { "access_token", "token" }, { "current_user_id", "20001" } });
    platform::Json students = platform::Json::array();
    for (int i = 0; i < 3; ++i) {
        students.push_back({ { "user_id", std::to_string(30000 + i) }, { "user_display_name", "孩子" },
            { "user_avatar", "abcdef0123456789" }, { "gender", "1" }, { "birthday", "2020-01-01" },
            { "class_id", "c1" }, { "school_id", "s1" }, { "class_name", "小一班" }, { "status", "1" },
            { "enrolment_year", "2023" } });
    }
    session.updateUserInfo({ { "parent_id", "p1" }, { "parent_display_name", "张妈妈" }, { "user_avatar", "a" },
        { "gender", "2" }, { "phone", "13800000000" }, { "birthday", "1990-01-01" }, { "students", students } });
}

void loadConfiguration()
{
    benchmark::DoNotOptimize(vq::EnvironmentConfigModel::init().env_configs());
}

void readConfigurationBytes()
{
    benchmark::DoNotOptimize(platform::files::read(vq::EnvironmentConfigModel::cachesPath()));
}

void loadParentSession()
{
    // From disk: the database file is opened again, as at start-up.
    vq::XGRKTBTool::sharedRKTBManager().setStoreManger(nullptr);
    platform::UserDefaults::resetStandardUserDefaults();
    benchmark::DoNotOptimize(vq::ParentInfoCenter::init().currentChildInfo());
}

void readParentSessionBytes()
{
    benchmark::DoNotOptimize(platform::files::read(databasePath()));
    benchmark::DoNotOptimize(platform::files::read(platform::UserDefaults::standardUserDefaults().filePath()));
}

void BM_LoadConfiguration(benchmark::State& state)
{
    for (auto _ : state)
        loadConfiguration();
}

void BM_ReadConfigurationBytes(benchmark::State& state)
{
    for (auto _ : state)
        readConfigurationBytes();
}

void BM_LoadParentSession(benchmark::State& state)
{
    for (auto _ : state)
        loadParentSession();
}

void BM_ReadParentSessionBytes(benchmark::State& state)
{
    for (auto _ : state)
        readParentSessionBytes();
}

// A load and its floor in turn, so that load from the rest of the machine falls on both: the
// load's own median time is the figure (aim under 1 ms), the floor's beside it tells how much of
// it the machine took.
void comparePaired(const RatioReporter& reporter)
{
    constexpr int kPairs = 301;
    constexpr double kAimMs = 1;
    auto paired = [&reporter](const char* row, const char* load, const char* bytes, const std::function<void()>& ours,
                      const std::function<void()>& floor) {
        if (reporter.ratio(load, bytes) <= 0)
            return benchrow::printMissing(row, "not measured");
        const auto figure = PairedRatio::measure(ours, floor, kPairs);
        std::printf("%-24s %.3f ms in turn with reading the bytes (%.3f ms), %.1fx (target < 1 ms) %s\n", load,
            figure.oursMilliseconds, figure.floorMilliseconds, figure.median, figure.oursMilliseconds < kAimMs ? "ok" : "OVER");
        benchrow::print(row, benchrow::figure(figure.floorMilliseconds, " ms", 3) + " the files read, in turn",
            benchrow::figure(figure.oursMilliseconds, " ms", 3) + " (" + benchrow::figure(figure.median, "x", 1) + ")",
            benchrow::aim(kAimMs, " ms"), benchrow::verdict(figure.oursMilliseconds < kAimMs));
    };
    paired("configuration load", "BM_LoadConfiguration", "BM_ReadConfigurationBytes", loadConfiguration, readConfigurationBytes);
    paired("parent session load", "BM_LoadParentSession", "BM_ReadParentSessionBytes", loadParentSession, readParentSessionBytes);
}

BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadConfigurationBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadParentSession)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadParentSessionBytes)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    // The store names its file on every open; keep the report readable.
    platform::Log::setSink([](const std::string&) {});
    prepareSandbox();
    RatioReporter reporter;
    reporter.runBenchmarks(&argc, argv, [&reporter] { comparePaired(reporter); });

    auto line = [&reporter](const char* load, const char* bytes) {
        const double ratio = reporter.ratio(load, bytes);
        if (ratio <= 0)
            return;
        const double ms = reporter.time(load) / 1000.0;  // runs report microseconds
        std::printf("%-24s %.3f ms (target < 1 ms) %s, %.1fx reading the same files' bytes\n", load, ms,
            ms < 1.0 ? "ok" : "OVER", ratio);
    };
    std::printf("\n");
    line("BM_LoadConfiguration", "BM_ReadConfigurationBytes");
    line("BM_LoadParentSession", "BM_ReadParentSessionBytes");
    std::error_code error;
    std::filesystem::remove_all(platform::Sandbox::root(), error);
    return 0;
}

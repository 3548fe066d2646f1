#pragma once

#include "BenchLoad.h"
#include "BenchRow.h"
#include "PairedRatio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace benchmark {
// The library's command-line settings (exported by it, not declared in its header): the runs in
// turn below are single runs, whatever the command line asked of the first.
extern int32_t FLAGS_benchmark_repetitions;
extern double FLAGS_benchmark_min_time;
}

// The console report, plus each benchmark's real time per iteration (the median of its
// repetitions, when repeated), so a benchmark program can print its ratios to its floor once the
// runs are done.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            // A run that stopped on an error has no figure to compare.
            if (run.error_occurred)
                continue;
            // With --benchmark_repetitions the median stands for the benchmark; a single run
            // stands for itself.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    keep(run);
            } else if (run.repetitions <= 1) {
                keep(run);
            }
        }
    }

    // The program's benchmarks, as its command line selects them, reported through this; then
    // `afterwards` (comparisons of samples in turn), while BENCH_LOAD's threads still run.
    void runBenchmarks(int* argc, char** argv, const std::function<void()>& afterwards = {})
    {
        benchmark::Initialize(argc, argv);
        BenchLoad load;
        if (load.threads() > 0)
            std::printf("(BENCH_LOAD: %d busy threads beside the benchmarks)\n", load.threads());
        benchmark::RunSpecifiedBenchmarks(this);
        if (afterwards) {
            std::printf("\n");
            afterwards();
        }
        benchmark::Shutdown();
    }

    // In the run's own time unit; 0 when the run did not happen (filtered out).
    double time(const std::string& name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0 : found->second;
    }

    // ours / floor; 0 when either run is missing.
    double ratio(const std::string& ours, const std::string& floor) const
    {
        const double base = time(floor);
        return base > 0 ? time(ours) / base : 0;
    }

    // One of the run's counters (the median's, when repeated); 0 when it did not run.
    double counter(const std::string& name, const std::string& counterName) const
    {
        const auto found = m_counters.find(name);
        if (found == m_counters.end())
            return 0;
        const auto value = found->second.find(counterName);
        return value == found->second.end() ? 0 : value->second;
    }

    // The run's time in milliseconds ("0.270 ms"), or "-" when it did not happen.
    std::string timeText(const std::string& name) const
    {
        const auto found = m_milliseconds.find(name);
        return found == m_milliseconds.end() ? "-" : benchrow::figure(found->second, " ms", found->second < 10 ? 3 : 1);
    }

    // One line: the ratio, what it is measured against and, with an aim above 0, whether it holds;
    // then its row of the closing table under `row` (see BenchRow.h; none when `row` is empty). A
    // run that is missing says so in the table.
    void printRatio(const std::string& row, const std::string& ours, const std::string& floor, const std::string& against,
                    double aim) const
    {
        const double value = ratio(ours, floor);
        if (value <= 0) {
            std::printf("%-28s not measured (%s or %s did not run)\n", ours.c_str(), ours.c_str(), floor.c_str());
            if (!row.empty())
                benchrow::printMissing(row, "not measured");
            return;
        }
        if (aim > 0)
            std::printf("%-28s %.2fx %s (aim %.1fx) %s\n", ours.c_str(), value, against.c_str(), aim, value <= aim ? "ok" : "OVER");
        else
            std::printf("%-28s %.2fx %s (reported, no aim)\n", ours.c_str(), value, against.c_str());
        if (!row.empty())
            benchrow::printJudged(row, timeText(floor), value, aim, "x");
    }

    // One ratio row from whole runs of the two benchmarks in turn (ours, the floor, then the floor,
    // ours, ...), each run `minSeconds` long, `pairs` pairs; printed as PairedRatio::print does.
    // Call it from runBenchmarks' `afterwards`. A side that did not run in the first pass (filtered
    // out) leaves the row unmeasured.
    void printPaired(const std::string& row, const std::string& ours, const std::string& floor, const std::string& against, double aim,
                     int pairs = 11, double minSeconds = 0.05) const
    {
        if (ratio(ours, floor) <= 0) {
            std::printf("%-28s not measured (%s or %s did not run)\n", ours.c_str(), ours.c_str(), floor.c_str());
            benchrow::printMissing(row, "not measured");
            return;
        }
        const auto repetitions = benchmark::FLAGS_benchmark_repetitions;
        const auto minTime = benchmark::FLAGS_benchmark_min_time;
        benchmark::FLAGS_benchmark_repetitions = 1;
        benchmark::FLAGS_benchmark_min_time = minSeconds;
        const auto figure = PairedRatio::measureTimed([&] { return runOnce(ours); }, [&] { return runOnce(floor); }, pairs);
        benchmark::FLAGS_benchmark_repetitions = repetitions;
        benchmark::FLAGS_benchmark_min_time = minTime;
        PairedRatio::print(row, ours, figure, against, aim);
    }

private:
    // Keeps the seconds per iteration of the one run it is given; prints nothing.
    class Silent : public benchmark::BenchmarkReporter {
    public:
        bool ReportContext(const Context&) override { return true; }
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const auto& run : runs)
                if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                    seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        double seconds = 0;
    };

    // One run of the benchmark of that name alone; its seconds per iteration (0: it did not run).
    static double runOnce(const std::string& name)
    {
        std::string pattern = "^";
        for (const char c : name) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                pattern += '\\';
            pattern += c;
        }
        Silent silent;
        benchmark::RunSpecifiedBenchmarks(&silent, pattern + "(/|$)");
        return silent.seconds;
    }

    // Under its full name and under the name its code gives it (function and arguments), so a
    // lookup does not depend on the attributes the library appends (iterations:20, real_time, ...).
    void keep(const Run& run)
    {
        const double time = run.GetAdjustedRealTime();
        const double milliseconds = time / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000;
        std::string base = run.run_name.function_name;
        if (!run.run_name.args.empty())
            base += "/" + run.run_name.args;
        for (const auto& name : {run.run_name.str(), base}) {
            m_times[name] = time;
            m_milliseconds[name] = milliseconds;
            for (const auto& [counterName, value] : run.counters)
                m_counters[name][counterName] = value.value;
        }
    }

    std::map<std::string, double> m_times;
    std::map<std::string, double> m_milliseconds;
    std::map<std::string, std::map<std::string, double>> m_counters;
};

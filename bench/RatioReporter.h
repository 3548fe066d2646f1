#pragma once

#include "BenchLoad.h"
#include "BenchRow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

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

private:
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

#pragma once

#include "BenchLoad.h"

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
            // With --benchmark_repetitions the median stands for the benchmark; a single run
            // stands for itself.
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median")
                    m_times[run.run_name.str()] = run.GetAdjustedRealTime();
            } else if (run.repetitions <= 1) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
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

    // One line: the ratio, what it is measured against and, with an aim above 0, whether it holds.
    void printRatio(const std::string& ours, const std::string& floor, const std::string& against, double aim) const
    {
        const double value = ratio(ours, floor);
        if (value <= 0)
            return;
        if (aim > 0)
            std::printf("%-28s %.2fx %s (aim %.1fx) %s\n", ours.c_str(), value, against.c_str(), aim, value <= aim ? "ok" : "OVER");
        else
            std::printf("%-28s %.2fx %s (reported, no aim)\n", ours.c_str(), value, against.c_str());
    }

private:
    std::map<std::string, double> m_times;
};

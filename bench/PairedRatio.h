#pragma once

#include "BenchRow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Ours against its floor, one sample of each in turn in the same process (ours then the floor,
// then the floor then ours, and so on): load from the rest of the machine falls on both sides of
// a pair alike, where two runs seconds apart each meet their own. The figure is the median of the
// pairs' ratios; their quartiles and extremes are its spread.
class PairedRatio {
public:
    struct Figure {
        int pairs = 0;
        double median = 0;
        double lowQuartile = 0;
        double highQuartile = 0;
        double lowest = 0;
        double highest = 0;
        // Each side's own median sample, in milliseconds.
        double oursMilliseconds = 0;
        double floorMilliseconds = 0;
    };

    // `ours` and `floor` each do one sample's work. One pair is run first and not counted (caches,
    // first use of fonts or connections).
    static Figure measure(const std::function<void()>& ours, const std::function<void()>& floor, int pairs)
    {
        return measureTimed([&ours] { return time(ours); }, [&floor] { return time(floor); }, pairs);
    }

    // As measure(), for samples that time themselves (a whole benchmark run, its time per
    // iteration in seconds; 0 or less when it could not run).
    static Figure measureTimed(const std::function<double()>& ours, const std::function<double()>& floor, int pairs)
    {
        ours();
        floor();
        std::vector<double> ratios;
        std::vector<double> ourTimes;
        std::vector<double> floors;
        ratios.reserve(static_cast<std::size_t>(pairs));
        for (int i = 0; i < pairs; ++i) {
            double oursTime = 0;
            double floorTime = 0;
            if (i % 2 == 0) {
                oursTime = ours();
                floorTime = floor();
            } else {
                floorTime = floor();
                oursTime = ours();
            }
            if (floorTime <= 0 || oursTime <= 0)
                continue;
            ratios.push_back(oursTime / floorTime);
            ourTimes.push_back(oursTime * 1000);
            floors.push_back(floorTime * 1000);
        }
        auto figure = figureOf(std::move(ratios));
        figure.oursMilliseconds = medianOf(std::move(ourTimes));
        figure.floorMilliseconds = medianOf(std::move(floors));
        return figure;
    }

    // The ratios' median, quartiles and extremes.
    static Figure figureOf(std::vector<double> ratios)
    {
        Figure figure;
        if (ratios.empty())
            return figure;
        std::sort(ratios.begin(), ratios.end());
        auto at = [&ratios](double share) { return ratios[static_cast<std::size_t>(share * static_cast<double>(ratios.size() - 1) + 0.5)]; };
        figure.pairs = static_cast<int>(ratios.size());
        figure.median = at(0.5);
        figure.lowQuartile = at(0.25);
        figure.highQuartile = at(0.75);
        figure.lowest = ratios.front();
        figure.highest = ratios.back();
        return figure;
    }

    // One line: the median ratio, what it is measured against, the spread and, with an aim above
    // 0, whether it holds; then its row of the closing table under `row` (see BenchRow.h).
    static void print(const std::string& row, const std::string& ours, const Figure& figure, const std::string& against, double aim)
    {
        if (figure.pairs == 0) {
            benchrow::printMissing(row, "not measured");
            return;
        }
        std::printf("%-28s %.2fx %s, median of %d paired samples (quartiles %.2f-%.2f, range %.2f-%.2f)", ours.c_str(), figure.median,
            against.c_str(), figure.pairs, figure.lowQuartile, figure.highQuartile, figure.lowest, figure.highest);
        if (aim > 0)
            std::printf(" (aim %.1fx) %s\n", aim, figure.median <= aim ? "ok" : "OVER");
        else
            std::printf(" (reported, no aim)\n");
        char spread[64];
        std::snprintf(spread, sizeof spread, " (quartiles %.2f-%.2f)", figure.lowQuartile, figure.highQuartile);
        benchrow::print(row, benchrow::figure(figure.floorMilliseconds, " ms", 3) + ", in turn",
            benchrow::figure(figure.median, "x") + spread, aim > 0 ? benchrow::aim(aim, "x") : "-",
            aim > 0 ? benchrow::verdict(figure.median <= aim) : "-");
    }

private:
    static double medianOf(std::vector<double> values)
    {
        if (values.empty())
            return 0;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    }

    static double time(const std::function<void()>& sample)
    {
        const auto start = std::chrono::steady_clock::now();
        sample();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

#pragma once

// One row of the table `make bench` ends with. Every benchmark program prints its rows on
// standard output, one line each, five fields after the word `row`, separated by tabs:
//
//   row<TAB>what it measures<TAB>floor<TAB>figure<TAB>aim<TAB>verdict
//
// floor, figure and aim are short texts with their units ("0.31 ms", "1.43x", "2 %"), "-" where
// there is none; the verdict is `ok`, `OVER`, or `-` for a figure without an aim. No field holds
// a tab, a newline or a "|". Any program can print them (a new one needs only these lines);
// scripts/bench adds the load average at the program's start to each, and prints the rows of all
// programs as one table under BENCH_LOAD's value, and as markdown in bench-table.md.

#include <cstdio>
#include <string>

namespace benchrow {

inline std::string verdict(bool met)
{
    return met ? "ok" : "OVER";
}

// A number with its unit, at the given decimals ("1.43x", "0.31 ms").
inline std::string figure(double value, const char* unit, int decimals = 2)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

// An aim as it is written: no trailing zeros ("1.5x", "16.7 ms", "300 ms").
inline std::string aim(double value, const char* unit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g%s", value, unit);
    return text;
}

inline void print(const std::string& measures, const std::string& floor, const std::string& figure, const std::string& aim,
                  const std::string& verdict)
{
    auto field = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
    std::printf("row\t%s\t%s\t%s\t%s\t%s\n", field(measures).c_str(), field(floor).c_str(), field(figure).c_str(),
                field(aim).c_str(), field(verdict).c_str());
    std::fflush(stdout);
}

// A figure with a limit it must not pass (limit <= 0: no aim).
inline void printJudged(const std::string& measures, const std::string& floor, double value, double limit, const char* unit,
                        int decimals = 2)
{
    print(measures, floor, figure(value, unit, decimals), limit > 0 ? aim(limit, unit) : "-", limit > 0 ? verdict(value <= limit) : "-");
}

// A row that could not be measured, so the table shows its absence rather than skipping it.
inline void printMissing(const std::string& measures, const std::string& why)
{
    print(measures, "-", why, "-", "-");
}

}

#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vqbench {

// This benchmark program run afresh with one more argument (an option only it knows), for what a
// parent meets the first time, caches cold; the lines it printed. BENCH_LOAD's threads of this
// process, if any, keep pressing on it.
inline std::vector<std::string> linesOfFreshRun(const std::string& argument)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "'" + self + "' '" + argument + "'";
    std::vector<std::string> lines;
    FILE* child = popen(command.c_str(), "r");
    if (!child)
        return lines;
    char line[1024];
    while (std::fgets(line, sizeof line, child)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        lines.push_back(text);
    }
    pclose(child);
    return lines;
}

}

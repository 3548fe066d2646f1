/*
 * Takes one snapshot of the process table from `/proc`, recording each process's name and parent,
 * then follows the parents upwards from each process to see whether this one is among its
 * ancestors.
 */
#include "tests/support/ChildProcesses.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace vqtest {

std::vector<pid_t> descendantsNamed(const std::string& prefix)
{
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> names;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            if (pid <= 0)
                continue;
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            std::getline(stat, line);
            // A command name may itself hold spaces or parentheses, so it runs from the first "("
            // to the last ")". In "42 (a b) S 7" the name is "a b", and the state and parent are
            // read from "S 7".
            const auto open = line.find('('), close = line.rfind(')');
            if (open == std::string::npos || close == std::string::npos)
                continue;
            names[pid] = line.substr(open + 1, close - open - 1);
            std::istringstream rest(line.substr(close + 2));
            char state;
            pid_t parent = 0;
            rest >> state >> parent;
            parents[pid] = parent;
        }
        closedir(proc);
    }
    std::vector<pid_t> found;
    for (const auto& [pid, name] : names) {
        // The climb starts at the parent, so this process is not its own descendant. It ends at
        // pid 1 or at a parent absent from the snapshot.
        for (pid_t up = parents[pid]; up > 1; up = parents.count(up) ? parents[up] : 0) {
            if (up == getpid()) {
                if (name.rfind(prefix, 0) == 0)
                    found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

}

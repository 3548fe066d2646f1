#pragma once

// Shared parts of the web page benchmarks: the browser engine on the desktop's display (or on a
// private Xvfb when there is none), and the processes and memory of a program with its engine.
#include "platform/web/BrowserEnvironment.h"
#include "platform/web/BrowserSession.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace browserbench {

// The desktop's X display, or a private one; the engine's environment set for it. Call before
// any thread starts.
inline bool useDisplay()
{
    if (!platform::web::provideBrowserDisplay())
        return false;
    platform::web::prepareBrowserEnvironment();
    return true;
}

struct ProcessInfo {
    pid_t parent = 0;
    std::string name;
    long residentKilobytes = 0;
    // The resident memory's kinds: the process's own, mapped files (libraries, shared by every
    // process that maps them), shared memory (the page's pixels, counted by both ends).
    long anonymousKilobytes = 0;
    long fileKilobytes = 0;
    long sharedKilobytes = 0;
    long long cpuTicks = 0; // user + system
    // The time all its threads have run, ended ones too, to the nanosecond: the ticks come in
    // steps of 10 ms.
    long long cpuNanoseconds = 0;
};

inline long long processRunNanoseconds(pid_t pid)
{
    clockid_t clock;
    timespec ran{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ran) != 0)
        return 0;
    return static_cast<long long>(ran.tv_sec) * 1000000000LL + ran.tv_nsec;
}

inline bool readProcess(pid_t pid, ProcessInfo& info)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return false;
    info.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    std::vector<std::string> fields;
    for (std::string field; rest >> field;)
        fields.push_back(field);
    // After the name: state, ppid, ..., utime (14th field of the line) and stime (15th).
    if (fields.size() < 13)
        return false;
    info.parent = static_cast<pid_t>(std::atol(fields[1].c_str()));
    info.cpuTicks = std::atoll(fields[11].c_str()) + std::atoll(fields[12].c_str());
    info.cpuNanoseconds = processRunNanoseconds(pid);
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string entry; std::getline(status, entry);)
        if (entry.rfind("VmRSS:", 0) == 0)
            info.residentKilobytes = std::atol(entry.c_str() + 6);
        else if (entry.rfind("RssAnon:", 0) == 0)
            info.anonymousKilobytes = std::atol(entry.c_str() + 8);
        else if (entry.rfind("RssFile:", 0) == 0)
            info.fileKilobytes = std::atol(entry.c_str() + 8);
        else if (entry.rfind("RssShmem:", 0) == 0)
            info.sharedKilobytes = std::atol(entry.c_str() + 9);
    return true;
}

// The process's proportional set size: each resident page divided by the number of processes
// mapping it. 0 when it cannot be read.
inline long proportionalKilobytes(pid_t pid)
{
    std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
    for (std::string entry; std::getline(rollup, entry);)
        if (entry.rfind("Pss:", 0) == 0)
            return std::atol(entry.c_str() + 4);
    return 0;
}

// The process and all its descendants, by pid.
inline std::map<pid_t, ProcessInfo> processTree(pid_t root)
{
    std::map<pid_t, ProcessInfo> all;
    if (DIR* proc = opendir("/proc")) {
        while (dirent* entry = readdir(proc)) {
            const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
            ProcessInfo info;
            if (pid > 0 && readProcess(pid, info))
                all[pid] = info;
        }
        closedir(proc);
    }
    std::map<pid_t, ProcessInfo> tree;
    for (const auto& [pid, info] : all) {
        for (pid_t up = pid; up > 1; up = all.count(up) ? all[up].parent : 0) {
            if (up == root) {
                tree[pid] = info;
                break;
            }
        }
    }
    return tree;
}

inline bool isWebKitProcess(const std::string& name)
{
    // The kernel keeps 15 characters of a command name.
    return name.rfind("WebKitWebProces", 0) == 0 || name.rfind("WebKitNetworkPr", 0) == 0;
}

}

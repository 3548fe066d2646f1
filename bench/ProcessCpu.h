#pragma once

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace vqbench {

// A process's CPU time so far (user and system, all its threads), in seconds; 0 when it is gone.
inline double processCpuSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The name, in parentheses, may hold spaces: the fields are counted after its closing one.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0;
    unsigned long long system = 0;
    // State is the third field; utime and stime the fourteenth and fifteenth.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::stoull(field);
        else if (number == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server of the display ":N" (DISPLAY's number): a process named Xvfb, Xorg or X with that
// display among its arguments, or an Xvfb child of this process (a private display that picked its
// own number). None when it is not on this machine.
inline std::optional<pid_t> displayServer(const std::string& display)
{
    const auto dot = display.find('.', display.find(':'));
    const std::string name = display.substr(0, dot);
    DIR* folder = opendir("/proc");
    if (!folder)
        return std::nullopt;
    std::optional<pid_t> found;
    while (dirent* entry = readdir(folder)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::istringstream arguments(text);
        std::string program;
        if (!std::getline(arguments, program, '\0'))
            continue;
        const std::string base = program.substr(program.rfind('/') + 1);
        if (base != "Xvfb" && base != "Xorg" && base != "X")
            continue;
        bool matches = false;
        for (std::string argument; std::getline(arguments, argument, '\0');)
            matches = matches || argument == name;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string statText((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = statText.rfind(')');
        pid_t parent = 0;
        if (close != std::string::npos) {
            std::istringstream fields(statText.substr(close + 2));
            std::string state;
            fields >> state >> parent;
        }
        if (matches || (base == "Xvfb" && parent == getpid())) {
            found = pid;
            break;
        }
    }
    closedir(folder);
    return found;
}

}

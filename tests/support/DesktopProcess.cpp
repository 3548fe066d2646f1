/*
 * Starts, watches and ends child processes for tests, and reads their state from `/proc`.
 * `environmentWith` builds the environment that `spawn` takes; the pid it returns is then waited
 * for with `exitStatus` or killed with `endProcess`, both of which reap the child. `startXvfb`
 * combines these to bring up a virtual display and learn its number through a pipe.
 */
#include "tests/support/DesktopProcess.h"

#include "tests/support/SourceDirectory.h"

#include <algorithm>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace vqtest {

namespace {

using Clock = std::chrono::steady_clock;

std::string nameOf(const std::string& entry)
{
    return entry.substr(0, entry.find('='));
}

}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<long> voluntaryWakes(const std::filesystem::path& status)
{
    std::ifstream in(status);
    // The match must be at the start of the line, so the "nonvoluntary_ctxt_switches:" line is not
    // taken for this one.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return std::nullopt;
}

std::filesystem::path programNextToTests(const std::string& name)
{
    // The link leads to the running test binary, so the result doesn't depend on the working
    // directory.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

// Inherited entries named in `extra` are dropped before `extra` is appended, so a name never
// appears with both its old and new value. With `A=1` inherited and `A=2` in `extra`, only `A=2`
// is left.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra, const std::vector<std::string>& unset)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool dropped = false;
        for (const auto& added : extra)
            dropped = dropped || nameOf(text) == nameOf(added);
        for (const auto& name : unset)
            dropped = dropped || nameOf(text) == name;
        if (!dropped)
            entries.push_back(text);
    }
    entries.insert(entries.end(), extra.begin(), extra.end());
    return entries;
}

// The pointer arrays borrow the strings' memory, so both vectors must stay unchanged until the
// call returns. `arguments` needs at least the program name, which is looked up on PATH. Returns
// -1 if the start fails.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment, const void* fileActions)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const auto& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto* actions = static_cast<const posix_spawn_file_actions_t*>(fileActions);
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return pid;
}

// An exit code is returned as it is and a death by signal as 128 plus its number, so SIGKILL (9)
// gives 137. Nothing is returned on a timeout, when the child goes on running, or when `waitpid`
// fails, as for a child already reaped.
std::optional<int> exitStatus(pid_t pid, double seconds)
{
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (done < 0 || Clock::now() > deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void endProcess(pid_t& pid)
{
    // `kill` treats zero and negative pids as groups of processes, so they must not reach it.
    // Setting the pid to -1 below also makes a second call do nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

namespace {

struct ProcessStat {
    std::string name;
    char state = '?';
    pid_t parent = 0;
};

// Empty when the process is gone, which can happen between listing `/proc` and reading the entry.
std::optional<ProcessStat> statOf(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return std::nullopt;
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return std::nullopt;
    ProcessStat found;
    found.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 2));
    rest >> found.state >> found.parent;
    return found;
}

}

std::vector<pid_t> descendantsNamed(pid_t root, const std::string& prefix)
{
    std::map<pid_t, ProcessStat> all;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // `atoi` gives 0 for entries that are not numbers, which drops the rest of `/proc`.
        const pid_t pid = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
        if (pid <= 0)
            continue;
        if (auto stat = statOf(pid))
            all[pid] = *stat;
    }
    std::vector<pid_t> found;
    for (const auto& [pid, stat] : all) {
        // A zombie keeps its `/proc` entry until it is reaped, so it is left out by its state.
        if (stat.state == 'Z' || stat.name.rfind(prefix, 0) != 0)
            continue;
        for (pid_t up = stat.parent; up > 1; up = all.count(up) ? all[up].parent : 0) {
            if (up == root) {
                found.push_back(pid);
                break;
            }
        }
    }
    return found;
}

bool processAlive(pid_t pid)
{
    const auto stat = statOf(pid);
    return stat && stat->state != 'Z';
}

// On success the caller owns the returned process and must end it; on failure the result is -1 and
// `display` is left unchanged.
pid_t startXvfb(std::string& display, const std::vector<std::string>& extraArguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> arguments{"Xvfb", "-displayfd", std::to_string(pipeEnds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    // `-noreset` keeps the server up after its last client leaves, which would work against
    // `-terminate`, so it is added only without that option.
    if (std::find(extraArguments.begin(), extraArguments.end(), "-terminate") == extraArguments.end())
        arguments.push_back("-noreset");
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    pid_t xvfb = spawn(arguments, environmentWith({}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    // Only Xvfb may hold the write end now. If it dies early, the read then sees the end of the
    // pipe at once instead of waiting out the 60 seconds.
    close(pipeEnds[1]);
    std::string number;
    pollfd reader{pipeEnds[0], POLLIN, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (xvfb > 0 && number.find('\n') == std::string::npos && Clock::now() < deadline) {
        if (poll(&reader, 1, 200) > 0) {
            char buffer[16];
            const auto got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got <= 0)
                break;
            // The number may arrive in pieces, so only the line break shows that it is complete.
            // "99" and a line break give the display ":99".
            number.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(pipeEnds[0]);
    // A failed start, an early exit and a timeout all end up here; `endProcess` ignores the -1 of
    // a failed start.
    if (number.find('\n') == std::string::npos) {
        endProcess(xvfb);
        return -1;
    }
    display = ":" + number.substr(0, number.find('\n'));
    return xvfb;
}

std::vector<std::string> leakCheckedEnvironment()
{
    return {"ASAN_OPTIONS=detect_leaks=1", "LSAN_OPTIONS=suppressions=" + sourceDirectory() + "/tests/lsan.supp"};
}

std::vector<pid_t> killWebProcesses()
{
    // Linux cuts command names to 15 characters, so the prefix is the shortened form; the full
    // name would match nothing.
    const auto processes = descendantsNamed(getpid(), "WebKitWebProces");
    // The killed processes are not waited for, since they may be grandchildren, which only their
    // own parent can reap. `processAlive` counts a zombie as ended, so it suits the returned pids.
    for (pid_t pid : processes)
        kill(pid, SIGKILL);
    return processes;
}

}

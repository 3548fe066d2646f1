#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vqtest {

// Helpers of the tests that run the client program on a virtual X display (Xvfb).

std::string fileText(const std::filesystem::path& path);

// How often a thread has gone to sleep and been woken, from its status file
// (/proc/<pid>/task/<tid>/status; /proc/<pid>/status for a process's main thread); none when
// it cannot be read.
std::optional<long> voluntaryWakes(const std::filesystem::path& status);

// A program built beside the running test program.
std::filesystem::path programNextToTests(const std::string& name);

// This process's environment with the given "NAME=value" entries set over it and the named
// variables (`unset`, bare names) left out.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra, const std::vector<std::string>& unset = {});

// Starts the program (found on PATH when the name has no slash); -1 when it cannot start. The
// file actions may redirect its output.
pid_t spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            const void* fileActions = nullptr);

// The exit status once the process ends within the limit (128 + the signal after a signal);
// nothing otherwise.
std::optional<int> exitStatus(pid_t pid, double seconds);

// Kills the process, if any, and reaps it.
void endProcess(pid_t& pid);

// The live descendants of the process whose command name starts with `prefix` (the kernel keeps
// 15 characters of a name).
std::vector<pid_t> descendantsNamed(pid_t root, const std::string& prefix);

// Kills this test process's web content processes, as a crash of the engine would end them; the
// ones killed (none: no page had a process).
std::vector<pid_t> killWebProcesses();

// Whether the process is there and not a zombie.
bool processAlive(pid_t pid);

// Xvfb on a display number it picks itself: its process, and the display (":N") in `display`;
// -1 when it did not start. `extraArguments` go on its command line.
pid_t startXvfb(std::string& display, const std::vector<std::string>& extraArguments = {});

// The sanitizers' settings for the client under test: leaks are reported and fail it, except in
// the outside libraries that tests/lsan.supp names.
std::vector<std::string> leakCheckedEnvironment();

}

/*
 * Forks and executes Xvfb, which writes its chosen display number to a pipe, and turns that number
 * into a display name. The parent waits for a whole line up to a deadline; without one it kills
 * and reaps the child and returns none.
 */
#include "platform/display/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace platform::display {

namespace {

// How long Xvfb may take to say which display it took.
constexpr auto kStartLimit = std::chrono::seconds(20);

std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    pollfd reader{fd, POLLIN, 0};
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // Waiting in slices of 200 ms lets the loop check the deadline again after a timeout or an
        // interrupted poll.
        if (poll(&reader, 1, 200) <= 0)
            continue;
        char buffer[16];
        const auto got = read(fd, buffer, sizeof buffer);
        if (got <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(got));
    }
    const auto end = number.find('\n');
    // Digits without the newline may be a cut-off number, so they count as no answer.
    return end == std::string::npos ? std::string() : number.substr(0, end);
}

}

std::optional<std::string> startPrivateDisplay()
{
    int ends[2];
    if (pipe(ends) != 0)
        return std::nullopt;
    const pid_t parent = getpid();
    const pid_t xvfb = fork();
    if (xvfb == 0) {
        // The display lives as long as the client, even one that ends without closing it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // A parent that died before prctl took effect sends no signal; a changed parent id reveals
        // that.
        if (getppid() != parent)
            _exit(1);
        close(ends[0]);
        // Its start-up chatter is not the client's.
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd = std::to_string(ends[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a child that exits early gives end of file at once
    // instead of a wait to the deadline.
    close(ends[1]);
    const std::string number = xvfb > 0 ? readDisplayNumber(ends[0]) : std::string();
    close(ends[0]);
    if (number.empty()) {
        // After a failed fork the id is -1, and kill(-1) would signal every process it may reach.
        if (xvfb > 0) {
            kill(xvfb, SIGKILL);
            waitpid(xvfb, nullptr, 0);
        }
        return std::nullopt;
    }
    return ":" + number;
}

}

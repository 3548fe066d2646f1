// The client's command line as a person types it: --help lists every option, a wrong one ends
// the client at once with status 2 and says what was wrong.
#include "tests/support/DesktopProcess.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>

#include <string>
#include <vector>

namespace {

using namespace vqtest;

class ClientCommandLine : public SandboxTest {
protected:
    // The exit status and everything the client wrote.
    std::pair<std::optional<int>, std::string> run(std::vector<std::string> arguments)
    {
        const auto output = root / "output.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Opening with O_TRUNC empties the file, so a second run in the same test does not read
        // the first one's words.
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Must follow the opening of descriptor 1, which it copies. Sharing one open file, the two
        // streams also share the write position and do not overwrite each other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        arguments.insert(arguments.begin(), programNextToTests("vaxiqo").string());
        pid_t client = spawn(arguments, environmentWith({}, {"DISPLAY", "WAYLAND_DISPLAY"}), &actions);
        posix_spawn_file_actions_destroy(&actions);
        // No status after 60 seconds means that the client is still running; it is then ended, and
        // the caller gets an empty status with whatever was written, which equals neither 0 nor 2.
        const auto status = exitStatus(client, 60);
        if (!status)
            endProcess(client);
        return {status, fileText(output)};
    }
};

}

TEST_F(ClientCommandLine, HelpListsEveryOptionAndAWrongOneEndsWithStatusTwo)
{
    const auto [helpStatus, help] = run({"--help"});
    EXPECT_EQ(helpStatus, 0);
    for (const char* option : {"--data-dir", "--screens", "--tour", "--window", "--stop-at-home", "--headless", "--screen",
             "--scale", "--pictures", "--describe"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " is missing from:\n" << help;

    struct Case {
        std::vector<std::string> arguments;
        std::string said;
    };
    // The second text is the option that the message must name. In the last case that is the
    // second argument, as --stop-at-home is refused beside --tour.
    const std::vector<Case> wrong{
        {{"--scale", "7"}, "--scale"},
        {{"--screen", "100x100"}, "--screen"},
        {{"--bogus"}, "--bogus"},
        {{"--data-dir"}, "--data-dir"},
        {{"--tour", "--stop-at-home"}, "--stop-at-home"},
    };
    for (const auto& c : wrong) {
        const auto [status, said] = run(c.arguments);
        EXPECT_EQ(status, 2) << c.arguments.front();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

// Starting and ending the client's window, as a parent's desktop does it, many times over: on a
// virtual X display (Xvfb) against the stand-in server, without a D-Bus session bus (as on a
// machine without a desktop session). The window is created and mapped once per start, the
// client never tries to start a bus of its own (libdbus forks for that, and a fork beside running
// threads could hang), and SIGTERM ends it with status 0 and no leak of our own.
#include "tests/support/DesktopProcess.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace vqtest;

constexpr int kLaunches = 4;
constexpr double kLimitSeconds = 90;

// Every top-level window created and mapped on the display, read from the root's events.
class TopLevelWindows {
public:
    explicit TopLevelWindows(const std::string& display)
        : m_display(XOpenDisplay(display.c_str()))
    {
        if (m_display) {
            XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
            XSync(m_display, False);
        }
    }
    ~TopLevelWindows()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool connected() const { return m_display != nullptr; }

    // Reads the events so far: whatever the client did before the display answered this round
    // trip has arrived.
    void read()
    {
        XSync(m_display, False);
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == CreateNotify)
                ++created;
            else if (event.type == MapNotify)
                ++mapped;
        }
    }

    int created = 0;
    int mapped = 0;

private:
    Display* m_display;
};

class WindowLaunch : public StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        for (const char* tool : {"Xvfb"}) {
            if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0)
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps installs it)";
        }
        xvfb = startXvfb(display);
        ASSERT_GT(xvfb, 0) << "Xvfb did not start";
        data = root / "client";
        fs::create_directories(data / "Library" / "Caches");
        auto plist = fileText(fs::path(VQ_SOURCE_DIR) / "resources" / "EnvironmentConfig.plist");
        plist = std::regex_replace(plist, std::regex("http://127\\.0\\.0\\.1:8480"), stub().baseUrl());
        std::ofstream(data / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;
        // A dbus-launch first on the PATH that notes each call: libdbus runs it to start a bus.
        tools = root / "tools";
        fs::create_directories(tools);
        const auto launcher = tools / "dbus-launch";
        std::ofstream(launcher) << "#!/bin/sh\necho \"$@\" >>'" << (root / "dbus-launch-calls").string() << "'\nexit 1\n";
        fs::permissions(launcher, fs::perms::owner_all);
    }

    void TearDown() override
    {
        endProcess(client);
        endProcess(xvfb);
        StandInServerTest::TearDown();
    }

    void startClient(const fs::path& log)
    {
        described = root / "screen.txt";
        fs::remove(described);
        auto environment = environmentWith({"DISPLAY=" + display, "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                               "PATH=" + tools.string() + ":" + std::getenv("PATH")},
                                           {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"});
        for (const auto& entry : leakCheckedEnvironment())
            environment.push_back(entry);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        client = spawn({programNextToTests("vaxiqo").string(), "--data-dir", data.string(), "--describe", described.string(),
                        "--scale", "1"},
                       environment, &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_GT(client, 0);
    }

    // Polls the window's description until it names a screen: the launch painted its first one.
    bool waitForAScreen()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kLimitSeconds);
        while (std::chrono::steady_clock::now() < deadline) {
            if (fileText(described).find("\nscreen ") != std::string::npos)
                return true;
            if (exitStatus(client, 0)) {
                client = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    std::string display;
    fs::path data;
    fs::path tools;
    fs::path described;
    pid_t xvfb = -1;
    pid_t client = -1;
};

TEST_F(WindowLaunch, WithoutASessionBusTheWindowOpensOnceEachTimeSaysThereAreNoNotificationsAndSigtermEndsItCleanly)
{
    for (int launch = 0; launch < kLaunches; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch + 1));
        TopLevelWindows windows(display);
        ASSERT_TRUE(windows.connected());
        const auto log = root / ("client-" + std::to_string(launch) + ".log");
        startClient(log);
        ASSERT_TRUE(waitForAScreen()) << fileText(log);

        ASSERT_EQ(kill(client, SIGTERM), 0);
        const auto status = exitStatus(client, kLimitSeconds);
        client = -1;
        ASSERT_TRUE(status.has_value()) << "the client did not end on SIGTERM";
        EXPECT_EQ(*status, 0) << fileText(log);
        EXPECT_EQ(fileText(log).find("Sanitizer"), std::string::npos) << fileText(log);
        // Pushes are then taken in by the push client alone, which one line says.
        const std::string said = fileText(log);
        const auto line = said.find("vaxiqo: no desktop notifications (");
        EXPECT_NE(line, std::string::npos) << said;
        EXPECT_EQ(said.find("vaxiqo: no desktop notifications (", line + 1), std::string::npos) << said;

        windows.read();
        EXPECT_EQ(windows.mapped, 1) << "windows shown during one start";
        EXPECT_EQ(windows.created, 1) << "windows made during one start";
    }
    EXPECT_FALSE(fs::exists(root / "dbus-launch-calls")) << "the client tried to start a session bus: "
                                                          << fileText(root / "dbus-launch-calls");
}

}

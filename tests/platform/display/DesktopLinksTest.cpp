// The desktop's links: a web address goes to `xdg-open` as one argument of its own, started from
// the main thread and reaped by a thread of its own (run under ThreadSanitizer by tsan_roads).
#include "platform/devices/URLOpener.h"
#include "platform/display/DesktopLinks.h"
#include "platform/ui/Application.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace {

// PATH with a folder of stand-in programs first, for the test's time.
class ToolsFirstOnPath {
public:
    explicit ToolsFirstOnPath(const std::filesystem::path& tools) : m_saved(std::getenv("PATH") ? std::getenv("PATH") : "")
    {
        setenv("PATH", (tools.string() + ":" + m_saved).c_str(), 1);
    }
    ~ToolsFirstOnPath() { setenv("PATH", m_saved.c_str(), 1); }
    ToolsFirstOnPath(const ToolsFirstOnPath&) = delete;
    ToolsFirstOnPath& operator=(const ToolsFirstOnPath&) = delete;

private:
    std::string m_saved;
};

std::string readWhole(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DesktopLinks, AWebAddressGoesToXdgOpenAsOneArgumentEachTime)
{
    vqtest::TempDir tools;
    const auto said = tools.path() / "opened";
    // Writes its arguments, one a line, beside itself; renamed into place so a reader sees it whole.
    const auto part = tools.path() / "part";
    const auto opener = tools.write("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + part.string()
        + "-$$\"\nmv \"" + part.string() + "-$$\" \"" + said.string() + "-$$\"\n");
    ASSERT_EQ(chmod(opener.c_str(), 0700), 0);
    ToolsFirstOnPath path(tools.path());
    platform::display::installDesktopLinks();

    const std::string addresses[] = {"https://example.com/a b?x=1&y=$(touch nope)", "http://127.0.0.1:1/page;rm -rf ~"};
    platform::URLOpener links;
    for (const auto& address : addresses)
        EXPECT_TRUE(links.open(address)) << address;

    std::set<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen.size() < std::size(addresses) && std::chrono::steady_clock::now() < deadline) {
        seen.clear();
        for (const auto& entry : std::filesystem::directory_iterator(tools.path()))
            if (entry.path().filename().string().rfind("opened-", 0) == 0)
                seen.insert(readWhole(entry.path()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    platform::URLOpener::setHandoff({});
    platform::ui::Application::sharedApplication().setOpenURLHandoff({});
    for (const auto& address : addresses)
        EXPECT_EQ(seen.count("1\n" + address + "\n"), 1u) << address;
    EXPECT_FALSE(std::filesystem::exists(tools.path() / "nope"));
}

}

// A parent at a Linux desktop: the vaxiqo program opens its window on a virtual X display (Xvfb)
// against a stand-in server on loopback, and is driven by X input events alone (xdotool), as
// a mouse and a keyboard would drive it. What the window shows is read from the screen
// description the client writes after each frame. Every wait polls for a state with a generous
// limit: the machine may be busy with other tests.
#include "platform/display/WheelScroll.h"
#include "tests/support/DesktopProcess.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vqtest;

constexpr double kStateLimitSeconds = 90;

// One visible text of the window and where it lies, in points.
struct Shown {
    std::string text;
    double x = 0, y = 0, width = 0, height = 0;
    double centerX() const { return x + width / 2; }
    double centerY() const { return y + height / 2; }
};

// The client's description of its window, parsed.
struct Seen {
    std::string screen;
    std::string title;
    double scale = 1;
    bool alert = false;
    std::vector<Shown> texts;
    std::vector<Shown> scrolls;  // text: the class name and the content offset
    std::vector<Shown> controls; // controls without words (icon buttons)

    static Seen parse(const std::string& description)
    {
        Seen parsed;
        std::istringstream lines(description);
        std::string line;
        while (std::getline(lines, line)) {
            const auto space = line.find(' ');
            const std::string kind = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            if (kind == "screen")
                parsed.screen = rest;
            else if (kind == "title")
                parsed.title = rest;
            else if (kind == "scale")
                parsed.scale = std::stod(rest);
            else if (kind == "alert")
                parsed.alert = true;
            else if (kind == "text")
                parsed.texts.push_back(shown(rest));
            else if (kind == "scroll")
                parsed.scrolls.push_back(shown(rest));
            else if (kind == "control")
                parsed.controls.push_back(shown(rest));
        }
        return parsed;
    }

    static Shown shown(const std::string& rest)
    {
        Shown item;
        const auto tab = rest.rfind('\t');
        item.text = rest.substr(0, tab);
        std::istringstream(rest.substr(tab + 1)) >> item.x >> item.y >> item.width >> item.height;
        return item;
    }

    const Shown* find(const std::string& text) const
    {
        for (const auto& item : texts)
            if (item.text == text)
                return &item;
        return nullptr;
    }

    bool containsText(const std::string& part) const
    {
        for (const auto& item : texts)
            if (item.text.find(part) != std::string::npos)
                return true;
        return false;
    }

    // The first scroll view whose class name ends with `kind` (the text holds "Class x y").
    const Shown* scrollOf(const std::string& kind) const
    {
        for (const auto& item : scrolls) {
            const std::string name = item.text.substr(0, item.text.find(' '));
            if (name.size() >= kind.size() && name.compare(name.size() - kind.size(), kind.size(), kind) == 0)
                return &item;
        }
        return nullptr;
    }

    double offsetOf(const std::string& kind) const
    {
        const Shown* list = scrollOf(kind);
        if (!list)
            return -1e9;
        std::istringstream words(list->text);
        std::string name;
        double x = 0, y = 0;
        words >> name >> x >> y;
        return y;
    }
};

class DesktopSession : public vqtest::StandInServerTest {
protected:
    void SetUp() override
    {
        StandInServerTest::SetUp();
        for (const char* tool : {"Xvfb", "xdotool"}) {
            if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0)
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps installs it)";
        }
        startDisplay();
    }

    void TearDown() override
    {
        endProcess(client);
        endProcess(xvfb);
        StandInServerTest::TearDown();
    }

    void startDisplay()
    {
        xvfb = startXvfb(display);
        ASSERT_GT(xvfb, 0) << "Xvfb did not start";
    }

    void startClient()
    {
        data = root / "client";
        described = root / "screen.txt";
        fs::create_directories(data / "Library" / "Caches");
        auto plist = fileText(fs::path(VQ_SOURCE_DIR) / "resources" / "EnvironmentConfig.plist");
        plist = std::regex_replace(plist, std::regex("http://127\\.0\\.0\\.1:8480"), stub().baseUrl());
        std::ofstream(data / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;
        auto environment = leakCheckedEnvironment();
        environment.insert(environment.end(), {"DISPLAY=" + display, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
        client = spawn({programNextToTests("vaxiqo").string(), "--data-dir", data.string(), "--describe",
                        described.string(), "--scale", "1", "--pictures", (root / "pictures").string()},
                       environmentWith(environment));
        ASSERT_GT(client, 0);
    }

    Seen screenNow() const { return Seen::parse(fileText(described)); }

    // Polls the window's description until the condition holds; the last one read either way.
    bool waitFor(const std::function<bool(const Seen&)>& condition, Seen* last = nullptr, double limitSeconds = kStateLimitSeconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(limitSeconds);
        for (;;) {
            Seen now = screenNow();
            const bool holds = condition(now);
            if (last)
                *last = now;
            if (holds)
                return true;
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    bool waitForText(const std::string& text, Seen* last = nullptr)
    {
        return waitFor([&](const Seen& s) { return s.find(text) != nullptr; }, last);
    }

    bool xdotool(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"xdotool"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const pid_t pid = spawn(command, environmentWith({"DISPLAY=" + display}));
        return pid > 0 && exitStatus(pid, kStateLimitSeconds) == 0;
    }

    std::string pixel(double points, const Seen& s) const { return std::to_string(std::lround(points * s.scale)); }

    // The pointer in the client's window (found by its title).
    bool moveTo(double x, double y, const Seen& s)
    {
        return xdotool({"search", "--sync", "--name", "Vaxiqo", "mousemove", "--window", "%1", pixel(x, s), pixel(y, s)});
    }

    bool click(const std::string& text)
    {
        Seen s;
        if (!waitForText(text, &s))
            return false;
        const Shown* target = s.find(text);
        return moveTo(target->centerX(), target->centerY(), s) && xdotool({"click", "1"});
    }

    // Clicks the text until the condition holds: a click while a list still settles only stops
    // it, as a tap does on the phone.
    bool clickUntil(const std::string& text, const std::function<bool(const Seen&)>& condition, Seen* last = nullptr)
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (!click(text))
                return false;
            const auto deadline = Clock::now() + std::chrono::seconds(15);
            while (Clock::now() < deadline) {
                Seen now = screenNow();
                if (condition(now)) {
                    if (last)
                        *last = now;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    bool type(const std::string& text) { return xdotool({"type", "--delay", "60", text}); }

    // xdotool types a character the keyboard map lacks by mapping it to a spare key for a moment;
    // a client that reads the key after the map was restored gets no character. So each character
    // goes in alone and is typed again, a few times at most, until the letter's counter shows it.
    bool typeIntoLetter(const std::vector<std::string>& characters, int left)
    {
        for (const auto& character : characters) {
            const std::string counter = std::to_string(--left) + "/300";
            bool shown = false;
            for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
                if (!type(character))
                    return false;
                shown = waitFor([&](const Seen& now) { return now.containsText(counter); }, nullptr, 10);
            }
            if (!shown)
                return false;
        }
        return true;
    }

    // A mouse drag in straight steps, as a finger's pan.
    bool drag(double x, double fromY, double toY, const Seen& s)
    {
        if (!moveTo(x, fromY, s) || !xdotool({"mousedown", "1"}))
            return false;
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            if (!moveTo(x, fromY + (toY - fromY) * i / steps, s))
                return false;
        }
        return xdotool({"mouseup", "1"});
    }

    // What a window manager sends when the person closes the window.
    bool closeWindow()
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x)
            return false;
        bool sent = false;
        Window rootWindow = DefaultRootWindow(x);
        Window parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, rootWindow, &rootWindow, &parent, &children, &count)) {
            const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
            const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
            // Only the client's windows live on this display; its other windows ignore the message.
            for (unsigned i = 0; i < count; ++i) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(deleteWindow);
                event.xclient.data.l[1] = CurrentTime;
                sent = XSendEvent(x, children[i], False, NoEventMask, &event) != 0 || sent;
            }
            XFree(children);
        }
        XSync(x, False);
        XCloseDisplay(x);
        return sent;
    }

    bool postMomentsOnServer()
    {
        httplib::Client http("127.0.0.1", stub().port());
        auto reply = http.Post("/stand-in/moments", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
                               R"({"add":[{"label_type":"1","content":"窗口里下拉刷新出来的新动态","creator_id":"t-301",)"
                               R"("creator_display_name":"张老师","creator_avatar":"avatar-t-301","creator_role":"3",)"
                               R"("images":[],"thumbups":[]}]})",
                               "application/json");
        return reply && reply->status == 200;
    }

    std::string display;
    fs::path data;
    fs::path described;
    pid_t xvfb = -1;
    pid_t client = -1;
};

TEST_F(DesktopSession, AParentSignsInScrollsRefreshesTypesChineseAndCloses)
{
    startClient();
    // No window manager runs on the virtual display: the keyboard goes where the test puts it.
    ASSERT_TRUE(xdotool({"search", "--sync", "--name", "Vaxiqo", "windowfocus", "%1"}));
    Seen s;
    // The first launch: the stand-in's version service always offers a newer version, so the
    // update prompt comes over the guide's pages; it is dismissed before the guide is used.
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.alert && now.find("忽略"); }, &s)) << fileText(described);
    ASSERT_TRUE(click("忽略")) << fileText(described);
    ASSERT_TRUE(waitFor([](const Seen& now) { return !now.alert && now.screen == "GuideViewController"; }, &s));
    for (int page = 0; page < 2; ++page) {
        ASSERT_TRUE(moveTo(300, 300, s));
        ASSERT_TRUE(xdotool({"mousedown", "1"}));
        for (int x = 260; x >= 40; x -= 40)
            ASSERT_TRUE(moveTo(x, 300, s));
        ASSERT_TRUE(xdotool({"mouseup", "1"}));
    }
    ASSERT_TRUE(clickUntil("立即体验", [](const Seen& now) { return now.find("请输入手机号") != nullptr; })) << fileText(described);

    // Sign in: click the phone field and type, Tab to the password, click the screen below the
    // fields (the keyboard goes down and the login panel comes back), click "登录". The point lies
    // inside the screen while the panel is raised for the keyboard and while it is not.
    ASSERT_TRUE(click("请输入手机号")) << fileText(described);
    ASSERT_TRUE(type("13800000000"));
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_TRUE(type("123456"));
    ASSERT_TRUE(moveTo(188, 420, s) && xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("13800000000") && now.find("••••••"); }, &s))
        << fileText(described);
    EXPECT_FALSE(s.containsText("123456")) << "the password must show as dots";
    ASSERT_TRUE(clickUntil("登录", [](const Seen& now) { return now.screen != "LoginViewController"; }));

    // The class circle's feed, with moments in it.
    ASSERT_TRUE(waitFor([](const Seen& now) {
        return now.screen == "FirstViewController" && now.scrollOf("TableView") && now.containsText("老师");
    }, &s)) << fileText(described);

    // The wheel moves the feed down, and back to its top.
    const Shown list = *s.scrollOf("TableView");
    const double top = s.offsetOf("TableView");
    ASSERT_TRUE(moveTo(list.centerX(), list.centerY(), s));
    ASSERT_TRUE(xdotool({"click", "--repeat", "3", "5"}));
    ASSERT_TRUE(waitFor([&](const Seen& now) { return now.offsetOf("TableView") > top; }, &s)) << fileText(described);
    ASSERT_TRUE(xdotool({"click", "--repeat", "10", "4"}));
    ASSERT_TRUE(waitFor([&](const Seen& now) { return now.offsetOf("TableView") == top; }, &s)) << fileText(described);

    // A drag down at the top refreshes it: the moment just posted on the server comes in.
    ASSERT_FALSE(s.find("刚刚"));
    ASSERT_TRUE(postMomentsOnServer());
    ASSERT_TRUE(drag(list.centerX(), list.y + 40, list.y + 380, s));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("刚刚") != nullptr; }, &s)) << fileText(described);

    // A tab opens "我的"; the wheel brings the principal's mailbox into view.
    ASSERT_TRUE(clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController" && now.scrollOf("CollectionView"); }, &s))
        << fileText(described);
    const Shown grid = *s.scrollOf("CollectionView");
    ASSERT_TRUE(moveTo(grid.centerX(), grid.centerY(), s));
    const double gridTop = s.offsetOf("CollectionView");
    ASSERT_TRUE(xdotool({"click", "--repeat", "5", "5"}));
    // The click goes where the mailbox is once the five notches have moved the grid.
    ASSERT_TRUE(waitFor([&](const Seen& now) { return now.offsetOf("CollectionView") == gridTop + 5 * platform::display::kWheelStep; }, &s))
        << fileText(described);
    ASSERT_TRUE(clickUntil("园长信箱", [](const Seen& now) { return now.screen == "PostListViewController"; }, &s))
        << fileText(described);
    // The compose button is the icon at the right of the navigation bar.
    const Shown* compose = nullptr;
    for (const auto& control : s.controls)
        if (control.y < 64 && (!compose || control.x > compose->x))
            compose = &control;
    ASSERT_TRUE(compose) << fileText(described);
    ASSERT_TRUE(moveTo(compose->centerX(), compose->centerY(), s) && xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([](const Seen& now) {
        return now.screen == "PublishPostBoxViewController" && now.scrollOf("TextView") && now.containsText("300/300");
    }, &s)) << fileText(described);

    // Chinese typed through X keysyms reaches the letter: its counter counts it.
    const Shown letter = *s.scrollOf("TextView");
    ASSERT_TRUE(moveTo(letter.centerX(), letter.centerY(), s) && xdotool({"click", "1"}));
    ASSERT_TRUE(typeIntoLetter({"园", "长", "您", "好"}, 300)) << fileText(described);
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.containsText("296/300") && now.find("园长您好"); }, &s)) << fileText(described);

    // Closing the window ends the client well, its data kept for the next start.
    ASSERT_TRUE(closeWindow());
    const auto status = exitStatus(client, kStateLimitSeconds);
    client = -1;
    ASSERT_TRUE(status.has_value()) << "the client did not end after its window closed";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(fs::exists(data / "Library" / "Caches" / "EnvironmentConfig.plist"));
    EXPECT_TRUE(fs::exists(data / "Documents" / "10001.sqlite")) << "the signed-in parent's database is gone";
}

}

#pragma once

// The parent at a Linux desktop of the session tests: the vaxiqo program in its window on a
// virtual X display (Xvfb) against a stand-in server on loopback, driven by X input events alone
// (xdotool) and read from the screen description the client writes after each frame. Every wait
// polls for a state with a generous limit: the machine may be busy with other tests.
#include "platform/display/WheelScroll.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageContext.h"
#include "platform/ui/NavigationController.h"
#include "tests/support/DesktopProcess.h"
#include "tests/support/StandInServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace vqtest;

constexpr double kStateLimitSeconds = 90;
constexpr long kLoginPanelRest = 111;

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
    bool active = true;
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
            else if (kind == "application")
                parsed.active = rest == "active";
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
        fs::remove(described);  // a description left by an earlier session is not this one's
        fs::create_directories(data / "Library" / "Caches");
        auto plist = fileText(fs::path(VQ_SOURCE_DIR) / "resources" / "EnvironmentConfig.plist");
        plist = std::regex_replace(plist, std::regex("http://127\\.0\\.0\\.1:8480"), stub().baseUrl());
        std::ofstream(data / "Library" / "Caches" / "EnvironmentConfig.plist") << plist;
        auto environment = leakCheckedEnvironment();
        environment.insert(environment.end(), {"DISPLAY=" + display, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
        environment.insert(environment.end(), clientEnvironment.begin(), clientEnvironment.end());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!clientErrors.empty())
            posix_spawn_file_actions_addopen(&actions, 2, clientErrors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        client = spawn({programNextToTests("vaxiqo").string(), "--data-dir", data.string(), "--describe",
                        described.string(), "--scale", "1", "--pictures", (root / "pictures").string()},
                       environmentWith(environment), &actions);
        posix_spawn_file_actions_destroy(&actions);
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

    // Until the scroll view's offset has stayed the same for half a second.
    bool waitForStillScroll(const std::string& kind, Seen* last)
    {
        double offset = screenNow().offsetOf(kind);
        auto still = Clock::now();
        return waitFor([&](const Seen& now) {
            if (now.offsetOf(kind) != offset) {
                offset = now.offsetOf(kind);
                still = Clock::now();
            }
            return Clock::now() - still > std::chrono::milliseconds(500);
        }, last);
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

    // Until the screen in front has stayed the same for longer than a push or pop takes: while
    // one runs, clicks reach no screen.
    bool waitForSettledScreen(Seen* last = nullptr)
    {
        std::string screen = screenNow().screen;
        auto since = Clock::now();
        const auto settled = std::chrono::duration<double>(platform::ui::NavigationController::kTransitionDuration + 0.15);
        return waitFor([&](const Seen& now) {
            if (now.screen != screen) {
                screen = now.screen;
                since = Clock::now();
            }
            return Clock::now() - since > settled;
        }, last);
    }

    bool click(const std::string& text)
    {
        Seen s;
        if (!waitForSettledScreen() || !waitForText(text, &s))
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

    // xdotool types a character the keyboard map lacks by binding it to a spare key for a moment;
    // a client that reads the key after the map was restored gets no character, and a busy
    // client often does. So the characters are bound to spare keys for the rest of the session
    // first: xdotool finds them in the map and presses those keys, which read the same whenever
    // the client comes to them.
    bool bindToSpareKeys(std::string_view characters)
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x)
            return false;
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(x, &low, &high);
        KeySym* map = XGetKeyboardMapping(x, static_cast<KeyCode>(low), high - low + 1, &perCode);
        const std::u32string wanted = platform::utf16::codePoints(characters);
        std::size_t bound = 0;
        for (int code = high; code >= low && bound < wanted.size(); --code) {
            const KeySym* syms = map + static_cast<std::ptrdiff_t>(code - low) * perCode;
            if (!std::all_of(syms, syms + perCode, [](KeySym sym) { return sym == NoSymbol; }))
                continue;
            // The keysym of a Unicode character, the same with Shift or without.
            KeySym both[2];
            both[0] = both[1] = 0x1000000 | static_cast<KeySym>(wanted[bound++]);
            XChangeKeyboardMapping(x, code, 2, both, 1);
        }
        XFree(map);
        XSync(x, False);
        XCloseDisplay(x);
        return bound == wanted.size();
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

    // The window may be found while it is still being made (named, not yet shown), when it
    // cannot take the focus: the search is tried again.
    bool focusTheWindow()
    {
        for (int attempt = 0; attempt < 5; ++attempt)
            if (xdotool({"search", "--sync", "--name", "Vaxiqo", "windowfocus", "%1"}))
                return true;
        return false;
    }

    // A first launch up to the login screen: the guide's pages are swiped through and its button
    // clicked.
    bool reachTheLoginScreen()
    {
        if (!focusTheWindow())
            return false;
        Seen s;
        if (!waitFor([](const Seen& now) { return !now.alert && now.screen == "GuideViewController"; }, &s))
            return false;
        for (int page = 0; page < 2; ++page) {
            if (!moveTo(300, 300, s) || !xdotool({"mousedown", "1"}))
                return false;
            for (int x = 260; x >= 40; x -= 40)
                if (!moveTo(x, 300, s))
                    return false;
            if (!xdotool({"mouseup", "1"}))
                return false;
        }
        if (!clickUntil("立即体验", [](const Seen& now) { return now.find("请输入手机号") != nullptr; }))
            return false;
        // A moment after the screen shows, its panel slides up to rest (111 points down on this
        // phone size): the parent clicks the fields where they stay.
        return waitFor([](const Seen& now) {
            const Shown* phone = now.find("请输入手机号");
            return phone && std::lround(phone->y) == kLoginPanelRest;
        });
    }

    // Signs the demo parent in by typing alone: Return in the password field signs in.
    bool signInByTyping()
    {
        return click("请输入手机号") && type("13800000000") && xdotool({"key", "Tab"}) && type("123456")
            && xdotool({"key", "Return"})
            && waitFor([](const Seen& now) { return now.screen == "FirstViewController" && now.containsText("老师"); });
    }

    // The back button: the leftmost control in the navigation bar.
    bool clickBack(const Seen& s)
    {
        const Shown* back = nullptr;
        for (const auto& control : s.controls)
            if (control.y < 64 && (!back || control.x < back->x))
                back = &control;
        return back && waitForSettledScreen() && moveTo(back->centerX(), back->centerY(), s) && xdotool({"click", "1"});
    }

    // The top-level windows the display shows, each as "x,y widthxheight".
    std::vector<std::string> shownWindows()
    {
        std::vector<std::string> shown;
        Display* x = XOpenDisplay(display.c_str());
        if (!x)
            return shown;
        Window rootWindow = DefaultRootWindow(x), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, rootWindow, &rootWindow, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
                    shown.push_back(std::to_string(attributes.x) + "," + std::to_string(attributes.y) + " "
                        + std::to_string(attributes.width) + "x" + std::to_string(attributes.height));
            }
            XFree(children);
        }
        XCloseDisplay(x);
        return shown;
    }

    // The colours of the client's window inside the area (points) as the display shows them,
    // row by row; empty when the window cannot be read.
    std::vector<platform::Color> windowPixels(const Shown& area, const Seen& s)
    {
        std::vector<platform::Color> pixels;
        Display* x = XOpenDisplay(display.c_str());
        if (!x)
            return pixels;
        // The client's window is the largest one shown: no window manager frames it.
        Window rootWindow = DefaultRootWindow(x), parent = 0, *children = nullptr, window = 0;
        unsigned count = 0;
        long largest = 0;
        if (XQueryTree(x, rootWindow, &rootWindow, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable
                    && long(attributes.width) * attributes.height > largest) {
                    largest = long(attributes.width) * attributes.height;
                    window = children[i];
                }
            }
            XFree(children);
        }
        const auto width = static_cast<unsigned>(std::lround(area.width * s.scale));
        const auto height = static_cast<unsigned>(std::lround(area.height * s.scale));
        if (XImage* image = window ? XGetImage(x, window, static_cast<int>(std::lround(area.x * s.scale)),
                                              static_cast<int>(std::lround(area.y * s.scale)), width, height, AllPlanes, ZPixmap)
                                   : nullptr) {
            for (unsigned row = 0; row < height; ++row)
                for (unsigned column = 0; column < width; ++column) {
                    const unsigned long pixel = XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
                    pixels.push_back(platform::Color::rgb(((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0, (pixel & 0xff) / 255.0));
                }
            XDestroyImage(image);
        }
        XCloseDisplay(x);
        return pixels;
    }

    static double luminance(const platform::Color& colour)
    {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
    }

    // How many pixels of the area stand out darker from the background by the luminance contrast.
    int pixelsDarkerThan(const Shown& area, const platform::Color& background, double contrast, const Seen& s)
    {
        const double behind = luminance(background);
        int found = 0;
        for (const auto& pixel : windowPixels(area, s))
            found += (behind + 0.05) / (luminance(pixel) + 0.05) >= contrast;
        return found;
    }

    // The right edge (points) of the white text in the area.
    std::optional<double> whiteTextEnd(const Shown& area, const Seen& s)
    {
        const auto pixels = windowPixels(area, s);
        const auto width = static_cast<std::size_t>(std::lround(area.width * s.scale));
        std::optional<double> end;
        for (std::size_t i = 0; width && i < pixels.size(); ++i)
            if (pixels[i].red > 0.95 && pixels[i].green > 0.95 && pixels[i].blue > 0.95)
                end = std::max(end.value_or(0), area.x + double(i % width + 1) / s.scale);
        return end;
    }

    fs::path defaultsFile() const { return data / "Library" / "Preferences" / "com.vaxiqo.parents.plist"; }

    std::string display;
    fs::path data;
    fs::path described;
    // Set over the client's environment too.
    std::vector<std::string> clientEnvironment;
    // When set, the client's standard error goes to the end of this file.
    fs::path clientErrors;
    pid_t xvfb = -1;
    pid_t client = -1;
};

}

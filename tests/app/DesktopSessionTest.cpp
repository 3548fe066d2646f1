// A parent at a Linux desktop: the vaxiqo program opens its window on a virtual X display (Xvfb)
// against a stand-in server on loopback, and is driven by X input events alone (xdotool), as
// a mouse and a keyboard would drive it. What the window shows is read from the screen
// description the client writes after each frame. Every wait polls for a state with a generous
// limit: the machine may be busy with other tests.
#include "tests/app/DesktopSessionFixture.h"

namespace {

TEST_F(DesktopSession, AParentSignsInScrollsRefreshesTypesChineseAndCloses)
{
    startClient();
    // No window manager runs on the virtual display: the keyboard goes where the test puts it.
    ASSERT_TRUE(focusTheWindow());
    Seen s;
    // The first launch: asked for nothing newer, the stand-in's version service offers the client's
    // own build, so no update prompt comes over the guide's pages.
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
    // The wheel's scroll settles before a text is clicked where the description says it lies.
    ASSERT_TRUE(waitForStillScroll("CollectionView", &s)) << fileText(described);
    ASSERT_TRUE(clickUntil("园长信箱", [](const Seen& now) { return now.screen == "PostListViewController"; }, &s))
        << fileText(described);
    // The compose button is the icon at the right of the navigation bar.
    const Shown* compose = nullptr;
    for (const auto& control : s.controls)
        if (control.y < 64 && (!compose || control.x > compose->x))
            compose = &control;
    ASSERT_TRUE(compose) << fileText(described);
    // A click while the mailbox's own push still runs opens nothing: it is clicked again.
    const Shown composeButton = *compose;
    bool composing = false;
    for (int attempt = 0; attempt < 5 && !composing; ++attempt) {
        ASSERT_TRUE(moveTo(composeButton.centerX(), composeButton.centerY(), s) && xdotool({"click", "1"}));
        composing = waitFor([](const Seen& now) { return now.screen == "PublishPostBoxViewController"; }, &s, 10);
    }
    ASSERT_TRUE(composing) << fileText(described);
    ASSERT_TRUE(waitFor([](const Seen& now) {
        return now.screen == "PublishPostBoxViewController" && now.scrollOf("TextView") && now.containsText("300/300");
    }, &s)) << fileText(described);

    // Chinese typed through X keysyms reaches the letter: its counter counts it. The client is
    // held still while the keys go in, as a busy one falls behind them: it reads them later.
    ASSERT_TRUE(waitForSettledScreen(&s));
    const Shown letter = *s.scrollOf("TextView");
    ASSERT_TRUE(moveTo(letter.centerX(), letter.centerY(), s) && xdotool({"click", "1"}));
    ASSERT_TRUE(bindToSpareKeys("园长您好"));
    ASSERT_EQ(kill(client, SIGSTOP), 0);
    const bool typed = type("园长您好");
    ASSERT_EQ(kill(client, SIGCONT), 0);
    ASSERT_TRUE(typed);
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

// The login fields stay in sight while the parent types (a desktop's keyboard takes no room on
// the screen), and Return in the password field signs in.
TEST_F(DesktopSession, TypingKeepsTheLoginFieldsInSightAndReturnSignsIn)
{
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(click("请输入手机号"));
    ASSERT_TRUE(type("13800000000"));
    Seen s;
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("13800000000") != nullptr; }, &s)) << fileText(described);
    for (const char* part : {"13800000000", "请输入密码", "登录"}) {
        const Shown* shown = s.find(part);
        ASSERT_TRUE(shown) << part << "\n" << fileText(described);
        EXPECT_GE(shown->y, 0) << part;
        EXPECT_LE(shown->y + shown->height, 667) << part;
    }
    ASSERT_TRUE(xdotool({"key", "Tab"}));
    ASSERT_TRUE(type("123456"));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("••••••") != nullptr; }, &s)) << fileText(described);
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "FirstViewController"; }, &s)) << fileText(described);
}

// The phone field edits as a desktop editor does: a click puts the caret at the digit clicked
// (also after Ctrl+A, whose selection it clears), the selection shows on the login screen's
// green, Ctrl+Z and Ctrl+Shift+Z undo and redo, a double click selects the number.
TEST_F(DesktopSession, TheLoginFieldTakesClicksSelectionsAndUndoAsADesktopEditor)
{
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(click("请输入手机号"));
    ASSERT_TRUE(type("1380000"));
    Seen s;
    ASSERT_TRUE(waitForText("1380000", &s)) << fileText(described);
    // Where the field shows the number: its text begins after the field's inner margin.
    struct Field {
        double textStart = 0, centerY = 0;
        Shown band;
    };
    const auto fieldOf = [](const Shown& shown) {
        return Field{shown.x + 10, shown.centerY(), Shown{"", shown.x + 10, shown.centerY() - 6, shown.width - 20, 12}};
    };
    // The point between two digits (all digits are as wide), found on the window's pixels.
    const auto between = [&](const std::string& number, int after) -> std::optional<platform::Point> {
        std::optional<platform::Point> point;
        waitFor([&](const Seen& now) {
            const Shown* shown = now.find(number);
            if (!shown)
                return false;
            const Field field = fieldOf(*shown);
            const auto end = whiteTextEnd(field.band, now);
            if (end)
                point = platform::Point{field.textStart + (*end - field.textStart) * after / double(number.size()), field.centerY};
            return end.has_value();
        }, &s, 10);
        return point;
    };
    auto at = between("1380000", 3);
    ASSERT_TRUE(at) << fileText(described);
    ASSERT_TRUE(moveTo(at->x, at->y, s) && xdotool({"click", "1"}));
    ASSERT_TRUE(type("9"));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("13890000") || now.find("13800009"); }, &s)) << fileText(described);
    EXPECT_TRUE(s.find("13890000")) << fileText(described);

    // Ctrl+A: the number shows selected, darker than the screen's green.
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    const auto green = platform::Color::hex("#9DBF9A");
    const auto selected = [&](const Seen& now) {
        const Shown* shown = now.find("13890000");
        const Shown number{"", shown ? fieldOf(*shown).textStart + 2 : 0, shown ? fieldOf(*shown).band.y : 0, 50, 12};
        return shown ? pixelsDarkerThan(number, green, 1.15, now) : 0;
    };
    EXPECT_TRUE(waitFor([&](const Seen& now) { return selected(now) > 50 * 12 * 0.3; }, &s, 10))
        << "the selection does not stand out: " << selected(s) << " pixels of " << 50 * 12;

    // A click clears the selection: what is typed next goes in at the click. It comes after the
    // time of a double click.
    waitFor([](const Seen&) { return false; }, &s, 0.5);
    at = between("13890000", 1);
    ASSERT_TRUE(at) << fileText(described);
    ASSERT_TRUE(moveTo(at->x, at->y, s) && xdotool({"click", "1"}));
    ASSERT_TRUE(type("5"));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("153890000") || now.find("5"); }, &s, 15)) << fileText(described);
    EXPECT_TRUE(s.find("153890000")) << fileText(described);

    ASSERT_TRUE(xdotool({"key", "ctrl+z"}));
    EXPECT_TRUE(waitFor([](const Seen& now) { return now.find("13890000"); }, &s, 15)) << fileText(described);
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+z"}));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("153890000"); }, &s, 15)) << fileText(described);

    // A double click selects the number: a digit typed replaces it.
    waitFor([](const Seen&) { return false; }, &s, 0.5);
    at = between("153890000", 2);
    ASSERT_TRUE(at) << fileText(described);
    ASSERT_TRUE(moveTo(at->x, at->y, s));
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(type("7"));
    EXPECT_TRUE(waitFor([](const Seen& now) { return now.find("7") && !now.containsText("1538"); }, &s, 15)) << fileText(described);
}

// A photo viewed from the feed and closed leaves the one tab bar the shell draws: no second set
// of titles under it, no badge key shown as text. A double click on a mine-tab item opens its
// screen once: one back returns to the tab.
TEST_F(DesktopSession, APhotoAndADoubleClickLeaveTheTabsAsTheyWere)
{
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);
    // The tab titles as the shell shows them after signing in (a screen's title may repeat one).
    const auto titleCounts = [](const Seen& now) {
        std::vector<int> counts;
        for (const char* title : {"班级圈", "通讯录", "发现", "我的"}) {
            int count = 0;
            for (const auto& item : now.texts)
                count += item.text == title ? 1 : 0;
            counts.push_back(count);
        }
        return counts;
    };
    Seen s;
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.find("我的") != nullptr; }, &s)) << fileText(described);
    const auto signedInCounts = titleCounts(s);
    EXPECT_FALSE(s.containsText("app_bage_hidden"));
    const auto oneTabBar = [&](const Seen& now) {
        return titleCounts(now) == signedInCounts && !now.containsText("app_bage_hidden");
    };

    // A photo of the feed: the photos of a moment lie below its date and text, so the test clicks
    // down from each date it sees until the photo browser shows its "n / m".
    const auto browsing = [](const Seen& now) { return now.containsText(" / "); };
    bool opened = false;
    for (int round = 0; round < 4 && !opened; ++round) {
        ASSERT_TRUE(s.scrollOf("TableView")) << fileText(described);
        const Shown list = *s.scrollOf("TableView");
        std::vector<Shown> dates;
        for (const auto& item : s.texts)
            if (std::lround(item.x) == 72 && item.text.find("年") != std::string::npos && item.y > list.y)
                dates.push_back(item);
        for (const auto& date : dates) {
            for (double y = date.y + 45; y < date.y + 260 && y < list.y + list.height - 60 && !opened; y += 25) {
                ASSERT_TRUE(moveTo(110, y, s) && xdotool({"click", "1"}));
                opened = waitFor(browsing, &s, 2);
                if (!opened && s.screen != "FirstViewController") {
                    ASSERT_TRUE(clickBack(s));
                    ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "FirstViewController"; }, &s));
                }
            }
            if (opened)
                break;
        }
        if (!opened) {
            ASSERT_TRUE(moveTo(list.centerX(), list.centerY(), s) && xdotool({"click", "--repeat", "4", "5"}));
            waitFor([](const Seen&) { return false; }, &s, 1);
        }
    }
    ASSERT_TRUE(opened) << fileText(described);
    ASSERT_TRUE(moveTo(188, 333, s) && xdotool({"click", "1"}));
    ASSERT_TRUE(waitFor([&](const Seen& now) { return !browsing(now); }, &s)) << fileText(described);
    // Time for the closing to settle, then the tab bar as it was.
    waitFor([](const Seen&) { return false; }, &s, 1);
    EXPECT_TRUE(oneTabBar(s)) << fileText(described);

    // "考勤" double-clicked: the calendar alone, one back to the tab.
    ASSERT_TRUE(clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController"; }, &s))
        << fileText(described);
    ASSERT_TRUE(waitForText("考勤", &s));
    const Shown attendance = *s.find("考勤");
    ASSERT_TRUE(moveTo(attendance.centerX(), attendance.centerY(), s));
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen != "MineViewController"; }, &s)) << fileText(described);
    const std::string calendar = s.screen;
    // Time for a second screen or a day's leave prompt to come, had the second click reached the
    // calendar.
    waitFor([](const Seen&) { return false; }, &s, 1.5);
    ASSERT_EQ(s.screen, calendar);
    EXPECT_FALSE(s.find("取消")) << "the second click opened a leave prompt\n" << fileText(described);
    ASSERT_TRUE(clickBack(s)) << fileText(described);
    EXPECT_TRUE(waitFor([](const Seen& now) { return now.screen == "MineViewController"; }, &s, 15))
        << "one back returns to the tab\n" << fileText(described);
}

// The avatar cropper under the pointer: Ctrl with the wheel zooms the picture in about the
// pointer a notch at a time and out again, where the wheel alone has no room to move it down.
TEST_F(DesktopSession, CtrlAndTheWheelZoomTheAvatarCropper)
{
    fs::create_directories(root / "pictures");
    {
        platform::ImageContext context({600, 400}, 1, true);
        for (double x = 0; x < 600; x += 40)
            for (double y = 0; y < 400; y += 40)
                context.fillRect({x, y, 40, 40}, platform::Color::rgb(x / 600, y / 400, 0.5));
        ASSERT_TRUE(context.image()->writePng((root / "pictures" / "child.png").string()));
    }
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);
    Seen s;
    ASSERT_TRUE(clickUntil("我的", [](const Seen& now) { return now.screen == "MineViewController"; }, &s))
        << fileText(described);
    // The avatar sits centred just above the child's name.
    ASSERT_TRUE(waitForText("李小明", &s)) << fileText(described);
    const Shown name = *s.find("李小明");
    ASSERT_TRUE(moveTo(name.centerX(), name.y - 20, s) && xdotool({"click", "1"}));
    // The picker's grid comes over the mine tab's (last in the description): the camera, then
    // the album's photo.
    const auto pickerGrid = [](const Seen& now) -> std::optional<Shown> {
        std::optional<Shown> last;
        for (const auto& item : now.scrolls)
            if (item.text.rfind("CollectionView ", 0) == 0)
                last = item;
        return now.title == "选择照片" && last && last->y < 100 ? last : std::nullopt;
    };
    ASSERT_TRUE(waitFor([&](const Seen& now) { return pickerGrid(now).has_value(); }, &s)) << fileText(described);
    const Shown grid = *pickerGrid(s);
    const double cell = grid.width / 4;
    ASSERT_TRUE(moveTo(grid.x + cell * 1.5, grid.y + cell / 2, s) && xdotool({"click", "1"}));
    const auto cropper = [](const Seen& now) -> std::optional<Shown> {
        for (const auto& item : now.scrolls)
            if (now.screen == "AvatarCropViewController" && item.text.rfind("ScrollView ", 0) == 0)
                return item;
        return std::nullopt;
    };
    const auto offset = [&](const Seen& now) {
        double x = -1, y = -1;
        if (const auto item = cropper(now)) {
            std::istringstream words(item->text.substr(item->text.find(' ')));
            words >> x >> y;
        }
        return std::pair{x, y};
    };
    ASSERT_TRUE(waitFor([&](const Seen& now) { return cropper(now).has_value(); }, &s)) << fileText(described);
    const Shown frame = *cropper(s);
    const auto resting = offset(s);
    EXPECT_EQ(resting.second, 0) << "at rest the picture's height fills the frame";
    EXPECT_GT(resting.first, 0) << "its width is centred";

    ASSERT_TRUE(moveTo(frame.centerX(), frame.centerY(), s));
    ASSERT_TRUE(xdotool({"click", "5"}));
    waitFor([](const Seen&) { return false; }, &s, 1);
    EXPECT_EQ(offset(s), resting) << "the wheel alone has nowhere to move the picture";
    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(xdotool({"click", "--repeat", "2", "4"}));
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    // Two notches about the frame's middle: the picture grows on every side of it.
    ASSERT_TRUE(waitFor([&](const Seen& now) { return offset(now).second > 0; }, &s)) << fileText(described);
    ASSERT_TRUE(waitFor([&](const Seen& now) {
        const auto [x, y] = offset(now);
        return std::abs(y - frame.height / 2 * (std::pow(platform::display::kWheelZoomStep, 2) - 1)) <= 1;
    }, &s, 10)) << fileText(described);
    EXPECT_GT(offset(s).first, resting.first);

    ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
    ASSERT_TRUE(xdotool({"click", "--repeat", "4", "5"}));
    ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
    EXPECT_TRUE(waitFor([&](const Seen& now) { return offset(now) == resting; }, &s, 10))
        << "zoomed out, no further than at rest\n" << fileText(described);
}

// However the session ends (SIGTERM, SIGINT, the window closed), it ends well: status 0, and the
// defaults on disk hold what the session wrote, written whole again at the end (a file damaged
// meanwhile is replaced).
TEST_F(DesktopSession, EveryWayOfEndingTheSessionKeepsItsDefaults)
{
    struct Ending {
        std::string name;
        std::function<bool()> end;
    };
    const std::vector<Ending> endings{
        {"SIGTERM", [this] { return kill(client, SIGTERM) == 0; }},
        {"SIGINT", [this] { return kill(client, SIGINT) == 0; }},
        {"window closed", [this] { return closeWindow(); }},
    };
    bool signedIn = false;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        startClient();
        // The first session signs in; the later ones open on the tab shell with the archived login.
        if (!signedIn) {
            ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
            ASSERT_TRUE(signInByTyping()) << fileText(described);
            signedIn = true;
        } else {
            ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "FirstViewController"; })) << fileText(described);
        }
        ASSERT_EQ(platform::UserDefaults(defaultsFile()).stringForKey("USERINFOCURRENTUSERID"), "10001");
        std::ofstream(defaultsFile(), std::ios::trunc) << "damaged";
        ASSERT_TRUE(ending.end());
        const auto status = exitStatus(client, kStateLimitSeconds);
        client = -1;
        ASSERT_TRUE(status.has_value()) << "the client did not end";
        EXPECT_EQ(*status, 0);
        platform::UserDefaults written(defaultsFile());
        EXPECT_EQ(written.stringForKey("USERINFOCURRENTUSERID"), "10001");
        EXPECT_TRUE(written.objectForKey("CFBundleVersion").has_value());
    }
}

}

namespace {

// The engine's two kinds of process (their command names as the kernel keeps them).
std::vector<pid_t> webKitProcessesOf(pid_t client)
{
    auto found = descendantsNamed(client, "WebKitWebProces");
    const auto network = descendantsNamed(client, "WebKitNetworkPr");
    found.insert(found.end(), network.begin(), network.end());
    return found;
}

}

// The discover tab's first article card, clicked with the mouse, opens the article screen with
// the article's own title; however the client then ends (SIGTERM, the window closed), none of
// the browser engine's processes outlives it.
TEST_F(DesktopSession, AnArticleCardClickedOpensTheArticleAndTheEnginesProcessesEndWithTheClient)
{
    struct Ending {
        std::string name;
        std::function<bool()> end;
    };
    const std::vector<Ending> endings{
        {"SIGTERM", [this] { return kill(client, SIGTERM) == 0; }},
        {"window closed", [this] { return closeWindow(); }},
    };
    bool signedIn = false;
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        startClient();
        Seen s;
        if (!signedIn) {
            ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
            ASSERT_TRUE(signInByTyping()) << fileText(described);
            signedIn = true;
        } else {
            ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "FirstViewController" && !now.alert; }, &s))
                << fileText(described);
        }
        ASSERT_TRUE(clickUntil("发现", [](const Seen& now) { return now.screen == "DiscoverViewController"; }, &s))
            << fileText(described);
        // The page is in once the engine runs and its progress bar has gone.
        ASSERT_TRUE(waitFor([&](const Seen&) { return !webKitProcessesOf(client).empty(); }, &s));
        waitFor([](const Seen&) { return false; }, &s, 3);
        // A drag on the page scrolls it as a finger does and starts no drag-and-drop: no other
        // window shows up on the desktop (the engine's drag icon would be one).
        if (ending.name == "SIGTERM") {
            const auto windowsBefore = shownWindows();
            for (const auto& [from, to] : {std::pair{250.0, 130.0}, std::pair{130.0, 250.0}}) {
                ASSERT_TRUE(moveTo(188, from, s) && xdotool({"mousedown", "1"}));
                for (double y = from; std::abs(y - to) > 1; y += (to - from) / 6)
                    ASSERT_TRUE(moveTo(188, y, s));
                ASSERT_TRUE(moveTo(188, to, s) && xdotool({"mouseup", "1"}));
            }
            waitFor([](const Seen&) { return false; }, &s, 1);
            EXPECT_EQ(shownWindows(), windowsBefore);
        }
        // The first card's cover fills the column under the page's search field.
        bool opened = false;
        for (double y : {250.0, 220.0, 280.0, 200.0, 310.0}) {
            if (opened)
                break;
            ASSERT_TRUE(moveTo(188, y, s) && xdotool({"click", "1"}));
            opened = waitFor([](const Seen& now) { return now.screen == "DiscoverDetailViewController"; }, &s, 10);
        }
        ASSERT_TRUE(opened) << fileText(described);
        EXPECT_TRUE(waitFor([](const Seen& now) { return now.find("春季幼儿护理小贴士") != nullptr; }, &s, 30))
            << "the article's title\n" << fileText(described);

        const auto engineProcesses = webKitProcessesOf(client);
        ASSERT_FALSE(engineProcesses.empty());
        ASSERT_TRUE(ending.end());
        const auto status = exitStatus(client, kStateLimitSeconds);
        client = -1;
        ASSERT_TRUE(status.has_value()) << "the client did not end";
        EXPECT_EQ(*status, 0);
        // Ended with the client: a moment for a process to see its connection close, no more.
        std::vector<pid_t> left;
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        do {
            left.clear();
            for (pid_t pid : engineProcesses)
                if (processAlive(pid))
                    left.push_back(pid);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (!left.empty() && Clock::now() < deadline);
        EXPECT_TRUE(left.empty()) << left.size() << " WebKit processes outlived the client";
        for (pid_t pid : left)
            kill(pid, SIGKILL);
    }
}

namespace {

// The same desktop with a private session bus (its own configuration: nothing on it starts on
// demand) and a real notification daemon (dunst) on the virtual display, whose rule notes the
// application's name, the title and the body of each notification it shows.
class DesktopNotificationsSession : public DesktopSession {
protected:
    void SetUp() override
    {
        DesktopSession::SetUp();
        if (IsSkipped())
            return;
        for (const char* tool : {"dbus-daemon", "dbus-send", "dunst", "dunstctl"}) {
            if (std::system((std::string("command -v ") + tool + " >/dev/null").c_str()) != 0)
                GTEST_SKIP() << tool << " is not installed (scripts/setup-deps installs it)";
        }
        startBus();
        if (HasFatalFailure())
            return;
        startDaemon();
        watchTheBus();
        clientEnvironment = {"DBUS_SESSION_BUS_ADDRESS=" + busAddress};
    }

    void TearDown() override
    {
        endProcess(client);
        endProcess(monitor);
        endProcess(daemon);
        endProcess(bus);
        if (otherWindow) {
            XCloseDisplay(otherWindow);
            otherWindow = nullptr;
        }
        DesktopSession::TearDown();
    }

    std::vector<std::string> busEnvironment() const
    {
        return environmentWith({"DISPLAY=" + display, "DBUS_SESSION_BUS_ADDRESS=" + busAddress});
    }

    void startBus()
    {
        const fs::path socket = root / "bus";
        busAddress = "unix:path=" + socket.string();
        const fs::path config = root / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig><type>session</type><listen>" << busAddress << "</listen>"
                                 "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        bus = spawn({"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--nopidfile"}, environmentWith({}));
        ASSERT_GT(bus, 0);
        const auto deadline = Clock::now() + std::chrono::duration<double>(kStateLimitSeconds);
        while (!fs::exists(socket) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(fs::exists(socket)) << "the session bus did not start";
    }

    void startDaemon()
    {
        noted = root / "noted.txt";
        const fs::path script = root / "note.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\t%s\\t%s\\n' \"$1\" \"$2\" \"$3\" >>'" << noted.string() << "'\n";
        fs::permissions(script, fs::perms::owner_all);
        const fs::path config = root / "dunstrc";
        std::ofstream(config) << "[global]\n    font = Noto Sans CJK SC 10\n"
                                 "[noted]\n    summary = \"*\"\n    script = " << script.string() << "\n";
        daemon = spawn({"dunst", "-config", config.string()}, busEnvironment());
        ASSERT_GT(daemon, 0);
        // The daemon answers its control once it holds the notification service's name.
        const auto deadline = Clock::now() + std::chrono::duration<double>(kStateLimitSeconds);
        while (!control({"is-paused"}) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(control({"is-paused"})) << "the notification daemon did not start";
    }

    // What the bus carries to docks about the application's launcher entry, and the notifications
    // sent to the daemon, as text.
    void watchTheBus()
    {
        busWatched = root / "bus.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, busWatched.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        monitor = spawn({"dbus-monitor", "--address", busAddress, "type='signal',interface='com.canonical.Unity.LauncherEntry'",
                            "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"},
                        busEnvironment(), &actions);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_GT(monitor, 0);
        // The monitor is in place once the bus took its name back from it (a monitor sends nothing).
        ASSERT_TRUE(waitUntil([this] { return fileText(busWatched).find("member=NameLost") != std::string::npos; }))
            << fileText(busWatched);
    }

    // Whether the last launcher-entry update on the bus carries this count.
    bool launcherEntryShows(long count) const
    {
        const std::string seen = fileText(busWatched);
        const auto update = seen.rfind("member=Update");
        if (update == std::string::npos)
            return false;
        const std::string last = seen.substr(update);
        return last.find("application://vaxiqo.desktop") != std::string::npos
            && last.find("int64 " + std::to_string(count) + "\n") != std::string::npos
            && last.find(std::string("boolean ") + (count > 0 ? "true" : "false")) != std::string::npos;
    }

    // The daemon's own control, dunstctl.
    bool control(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> command{"dunstctl"};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const pid_t pid = spawn(command, busEnvironment());
        return pid > 0 && exitStatus(pid, kStateLimitSeconds) == 0;
    }

    // Another window of the desktop takes the keyboard's focus, as a click on it would.
    bool focusAnotherWindow()
    {
        otherWindow = XOpenDisplay(display.c_str());
        if (!otherWindow)
            return false;
        const Window window = XCreateSimpleWindow(otherWindow, DefaultRootWindow(otherWindow), 900, 0, 200, 200, 0, 0, 0);
        XSelectInput(otherWindow, window, StructureNotifyMask);
        XMapWindow(otherWindow, window);
        XEvent event;
        do
            XNextEvent(otherWindow, &event);
        while (event.type != MapNotify);
        XSetInputFocus(otherWindow, window, RevertToParent, CurrentTime);
        XSync(otherWindow, False);
        return true;
    }

    bool waitUntil(const std::function<bool()>& condition)
    {
        const auto deadline = Clock::now() + std::chrono::duration<double>(kStateLimitSeconds);
        while (!condition()) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // The client's window's title, which counts the icon's badge.
    std::string windowTitle()
    {
        Display* x = XOpenDisplay(display.c_str());
        if (!x)
            return {};
        std::string title;
        Window rootWindow = DefaultRootWindow(x), parent = 0, *children = nullptr;
        unsigned count = 0;
        const Atom name = XInternAtom(x, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(x, "UTF8_STRING", False);
        if (XQueryTree(x, rootWindow, &rootWindow, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && title.empty(); ++i) {
                Atom type = 0;
                int format = 0;
                unsigned long items = 0, after = 0;
                unsigned char* value = nullptr;
                if (XGetWindowProperty(x, children[i], name, 0, 1024, False, utf8, &type, &format, &items, &after, &value) == Success && value) {
                    const std::string text(reinterpret_cast<char*>(value), items);
                    if (text.find("Vaxiqo") != std::string::npos)
                        title = text;
                    XFree(value);
                }
            }
            XFree(children);
        }
        XCloseDisplay(x);
        return title;
    }

    std::string busAddress;
    fs::path noted;
    fs::path busWatched;
    pid_t bus = -1;
    pid_t monitor = -1;
    pid_t daemon = -1;
    Display* otherWindow = nullptr;
};

TEST_F(DesktopNotificationsSession, ABusPushWhileAnotherWindowIsActiveIsANotificationWhoseClickRaisesTheBusScreen)
{
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);
    ASSERT_TRUE(waitUntil([this] { return stub().pushChannel().isPolled("20001"); })) << "the client does not listen for its child";

    ASSERT_TRUE(focusAnotherWindow());
    Seen s;
    ASSERT_TRUE(waitFor([](const Seen& now) { return !now.active; }, &s)) << fileText(described);
    EXPECT_EQ(windowTitle(), "Vaxiqo家长端");

    httplib::Client http("127.0.0.1", stub().port());
    const auto push = http.Post("/push/channel?alias=20001", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
                                stub().fixture("safecar_push")->dump(), "application/json");
    ASSERT_TRUE(push && push->status == 202);

    // The daemon shows it: the client's name, the message's text.
    ASSERT_TRUE(waitUntil([this] { return fileText(noted).find("Vaxiqo\tVaxiqo\t李小明已下车，请确认到家\n") != std::string::npos; }))
        << fileText(noted);
    ASSERT_TRUE(waitUntil([this] { return windowTitle() == "(1) Vaxiqo家长端"; })) << windowTitle();
    EXPECT_TRUE(waitUntil([this] { return launcherEntryShows(1); })) << fileText(busWatched);
    // The notification carries the message itself under "payload".
    const std::string sent = fileText(busWatched);
    const auto hint = sent.find("string \"payload\"");
    ASSERT_NE(hint, std::string::npos) << sent;
    EXPECT_NE(sent.find("bus-push-1", hint), std::string::npos) << sent;
    s = screenNow();
    EXPECT_FALSE(s.active);
    EXPECT_EQ(s.screen, "FirstViewController") << "nothing raised before the click";

    // The daemon's own control clicks it: the window comes to the front, active, with the bus screen.
    ASSERT_TRUE(control({"action", "0"}));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.active && now.screen == "SafetySbusViewController"; }, &s))
        << fileText(described);
    EXPECT_TRUE(waitUntil([this] { return windowTitle() == "Vaxiqo家长端"; })) << "the badge back to 0: " << windowTitle();
    EXPECT_TRUE(waitUntil([this] { return launcherEntryShows(0); })) << fileText(busWatched);
}

}

namespace {

// Every road a push takes into the window, with a notification daemon on a private session bus
// and without any session bus: one stored message per push, and a bus message ends on the bus
// screen. The title counts only the pushes that came while the window was not active.
struct Road {
    const char* name;
    bool bus;     // a session bus with the notification daemon
    bool active;  // the window active when the pushes come
};

class PushRoads : public DesktopNotificationsSession, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override
    {
        if (GetParam().bus) {
            DesktopNotificationsSession::SetUp();
            return;
        }
        DesktopSession::SetUp();
        if (IsSkipped())
            return;
        // No bus named and none at the runtime folder's usual place.
        const fs::path runtime = root / "runtime";
        fs::create_directories(runtime);
        clientEnvironment = {"DBUS_SESSION_BUS_ADDRESS=", "XDG_RUNTIME_DIR=" + runtime.string()};
    }

    bool push(const char* fixture)
    {
        httplib::Client http("127.0.0.1", stub().port());
        const auto sent = http.Post("/push/channel?alias=20001", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
                                    fixture, "application/json");
        return sent && sent->status == 202;
    }

    bool daemonShowed(const std::string& body) const
    {
        return GetParam().bus && fileText(noted).find(body) != std::string::npos;
    }

    // The expiry (milliseconds, 0 for never) the client asked of the daemon with its last notification.
    std::optional<std::string> lastExpiryAsked() const
    {
        const std::string seen = fileText(busWatched);
        const auto call = seen.rfind("member=Notify");
        if (call == std::string::npos)
            return std::nullopt;
        const auto end = seen.find("\nsignal ", call);
        const std::string arguments = seen.substr(call, end == std::string::npos ? std::string::npos : end - call);
        const auto last = arguments.rfind("int32 ");
        if (last == std::string::npos)
            return std::nullopt;
        return arguments.substr(last + 6, arguments.find('\n', last) - last - 6);
    }
};

constexpr const char* kThumbsUpWithoutItemId =
    R"({"service_type":"1","operate_type":"3","operator_name":"王老师","summary_content":"王老师赞了你的动态","operated_at":"1765870000000"})";
constexpr const char* kThumbsUpBody = "王老师赞了你的动态";
constexpr const char* kBusBody = "李小明已下车，请确认到家";

TEST_P(PushRoads, EachPushIsStoredOnceAndABusPushEndsOnTheBusScreen)
{
    const Road& road = GetParam();
    startClient();
    ASSERT_TRUE(reachTheLoginScreen()) << fileText(described);
    ASSERT_TRUE(signInByTyping()) << fileText(described);
    ASSERT_TRUE(waitUntil([this] { return stub().pushChannel().isPolled("20001"); })) << "the client does not listen for its child";
    Seen s;
    if (!road.active) {
        ASSERT_TRUE(focusAnotherWindow());
        ASSERT_TRUE(waitFor([](const Seen& now) { return !now.active; }, &s)) << fileText(described);
    }
    const std::string counted = road.active ? "Vaxiqo家长端" : "(1) Vaxiqo家长端";

    // A thumbs-up without an item id: one message, however many roads it took.
    ASSERT_TRUE(push(kThumbsUpWithoutItemId));
    ASSERT_TRUE(waitFor([](const Seen& now) { return now.containsText("条新消息"); }, &s)) << fileText(described);
    EXPECT_TRUE(s.find("你有1条新消息")) << fileText(described);
    EXPECT_TRUE(waitUntil([&] { return windowTitle() == counted; })) << windowTitle();
    const bool notified = !road.active && road.bus;
    if (notified) {
        ASSERT_TRUE(waitUntil([this] { return daemonShowed(kThumbsUpBody); })) << fileText(noted);
        // The parent dismisses it.
        ASSERT_TRUE(control({"close-all"}));
    }

    // A bus message.
    ASSERT_TRUE(push(stub().fixture("safecar_push")->dump().c_str()));
    if (notified) {
        ASSERT_TRUE(waitUntil([this] { return daemonShowed(kBusBody); })) << fileText(noted);
        EXPECT_TRUE(waitUntil([this] { return windowTitle() == "(2) Vaxiqo家长端"; })) << windowTitle();
        EXPECT_EQ(screenNow().screen, "FirstViewController") << "nothing raised before the click";
        // The daemon keeps it until the parent acts on it: a parent who comes back later still
        // finds it, and its click still answers.
        EXPECT_EQ(lastExpiryAsked(), "0") << fileText(busWatched);
        ASSERT_TRUE(control({"action", "0"}));
        ASSERT_TRUE(waitFor([](const Seen& now) { return now.active && now.screen == "SafetySbusViewController"; }, &s))
            << fileText(described);
    } else {
        // In front, or with nothing to show it outside: the window has it at once.
        ASSERT_TRUE(waitFor([](const Seen& now) { return now.screen == "SafetySbusViewController"; }, &s)) << fileText(described);
        EXPECT_FALSE(daemonShowed(kBusBody)) << "the window shows it itself";
        EXPECT_EQ(s.active, road.active);
        EXPECT_TRUE(waitUntil([this, &road] { return windowTitle() == (road.active ? "Vaxiqo家长端" : "(2) Vaxiqo家长端"); }))
            << windowTitle();
        if (!road.active) {
            ASSERT_TRUE(focusTheWindow());
        }
    }
    // Back at the window, the title counts nothing.
    EXPECT_TRUE(waitUntil([this] { return windowTitle() == "Vaxiqo家长端"; })) << windowTitle();
}

INSTANTIATE_TEST_SUITE_P(Roads, PushRoads,
    ::testing::Values(Road{"NoBusActive", false, true}, Road{"NoBusInactive", false, false},
        Road{"DaemonActive", true, true}, Road{"DaemonInactive", true, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}

#include "account/CacheSize.h"
#include "account/SettingTableViewController.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/VersionHosts.h"
#include "core/session/ReloginNotice.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/web/BrowserCacheFiles.h"
#include "platform/web/WebModule.h"
#include "server/StandInServer.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/BrowserDisplay.h"

#include <httplib.h>

#include <fstream>

using platform::Json;

namespace {

class Settings : public vqtest::MineTabTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since stub() is asked for its address right after it.
        MineTabTest::SetUp();
        const auto base = stub().baseUrl();
        vq::VersionHosts::set({base, base, base, base, "1000000001"});
        // The picture cache is one shared object with files on disk; files left from before would
        // be added to the sizes the cache tests work out.
        platform::ui::ImageCache::sharedImageCache().clearDisk();
    }
    void TearDown() override
    {
        // A test's sink may write to a vector local to its body, which is gone by now, so the sink
        // is dropped before the rest of the tear-down can log.
        platform::Log::setSink({});
        platform::ui::ImageCache::sharedImageCache().clearDisk();
        vq::VersionHosts::useSettings();
        settings.reset();
        MineTabTest::TearDown();
    }

    // The stand-in advertises the client's own build until asked for a newer one.
    void advertiseNewerBuild()
    {
        httplib::Client hooks("127.0.0.1", stub().port());
        const auto answer = hooks.Post("/stand-in/versions", {{vq::server::StandInServer::kHookKeyHeader, stub().hookKey()}},
            R"({"build": "330", "versionShort": "3.3.0"})", "application/json");
        // The answer itself is tested before its status: httplib gives an empty result when the
        // request got no reply, and there is no status to read then.
        ASSERT_TRUE(answer && answer->status == 200);
    }

    // The alert telling that the download address cannot be opened here, closed once read.
    bool toldCannotOpenHere()
    {
        const auto told = tester->alert();
        const bool said = told && told->title == "无法打开下载地址" && told->message == "这个下载地址只能在手机上打开，无法在本机打开。";
        // The button is tapped only when title and message both match, so a different alert stays
        // open and the caller gets false.
        if (said)
            tester->tapAlertButton("好的");
        settle();
        return said;
    }

    // Call this before openSettings, as the channel test does for each case, so that the screen is
    // built with the channel already in place.
    static void setChannel(const std::string& channel)
    {
        vq::RequestEnvironment::updateConfig(Json{{"channel_configs", {{"channel", channel}}}});
    }

    // A further call builds a new screen and a new tester; references taken from the earlier ones,
    // such as its table, must not be used after it.
    void openSettings()
    {
        settings = vq::SettingTableViewController::make();
        tester = std::make_unique<platform::testing::ScreenTester>(vq::MainNavigationViewController::make(settings));
        tester->pumpUntilIdle();
    }

    // The size the row shows for `imageBytes` in the picture cache: what the browser engine keeps
    // counts too, and a page test earlier in this process may have left some.
    static std::string shownSize(std::uintmax_t imageBytes)
    {
        // The bytes are added before they become text, because rounding each part alone loses
        // some: 4000 and 4000 bytes are 0.00M each but 0.01M together.
        return vq::cachesize::megabytesText(imageBytes + platform::web::browserClearableBytes());
    }

    // Opens the screen and checks the row's size. The engine may still be writing what an earlier
    // page left while the screen counts, so the row may show the size from before or after that.
    void openSettingsExpectingSize(std::uintmax_t imageBytes)
    {
        // Taken before the screen counts, while the second shownSize runs after the label was
        // read, so the two sizes enclose the moment of the count.
        const std::string before = shownSize(imageBytes);
        openSettings();
        // clearMeory() hands out the label that shows the size; calling it clears nothing.
        const std::string shown = settings->clearMeory()->text();
        EXPECT_TRUE(shown == before || shown == shownSize(imageBytes)) << shown << " against " << before;
    }

    static void writeFile(const std::filesystem::path& path, std::size_t bytes)
    {
        // An ofstream makes no folders: without this, a nested path would fail to open and its
        // bytes would be missing from the count without any error.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a test measures the folder.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }

    // Row 1 clears the cache, row 2 checks the version and row 3 opens the about screen, all in
    // section 0. The loop is pumped even after a missed tap, so callers must look at the result.
    bool tapRow(int row)
    {
        const bool tapped = tester->tapRow(settings->tableView(), platform::ui::IndexPath{0, row});
        tester->pumpUntilIdle();
        return tapped;
    }

    // Empty until openSettings has run; tapRow and the tests use it without a check.
    std::shared_ptr<vq::SettingTableViewController> settings;
};

}

TEST_F(Settings, TheVersionRowAndTheLogoutAreaFollowTheChannel)
{
    struct Case {
        const char* channel;
        double versionRowHeight;
        bool versionRowHidden;
        double footerInset;  // 0: the laid-out height
    };
    // The inset is taken from 667, so appstore expects a height of 415 and fir 339. The 0 for beta
    // is a marker that selects the fixed height of 200 instead.
    const std::vector<Case> cases{{"appstore", 0, true, 252}, {"fir", 44, false, 328}, {"beta", 44, false, 0}};
    for (const auto& c : cases) {
        setChannel(c.channel);
        openSettings();
        auto& table = *settings->tableView();
        EXPECT_EQ(settings->heightForRowAtIndexPath(table, {0, 2}), c.versionRowHeight) << c.channel;
        // The row above keeps its height under each channel, which shows that the zero height for
        // appstore does not spread over the table.
        EXPECT_EQ(settings->heightForRowAtIndexPath(table, {0, 1}), 44) << c.channel;
        EXPECT_EQ(settings->updateCell()->isHidden(), c.versionRowHidden) << c.channel;
        const double height = settings->backGroundView()->frame().height();
        if (c.footerInset > 0)
            EXPECT_EQ(height, 667 - c.footerInset) << c.channel;
        else
            EXPECT_EQ(height, 200) << c.channel;
    }
}

TEST_F(Settings, TheCacheSizeCountsTheDiskTierWithItsSubFolders)
{
    // A megabyte is 1000000 bytes here: 1.536 rounds to 1.54, where 1048576 would give 1.46.
    EXPECT_EQ(vq::cachesize::megabytesText(1536000), "1.54M");
    EXPECT_EQ(vq::cachesize::megabytesText(999999), "1.00M");
    // A folder that does not exist counts as empty and raises no error.
    EXPECT_EQ(vq::cachesize::folderSize("/nonexistent/vaxiqo-cache"), 0u);
    const auto folder = platform::ui::ImageCache::sharedImageCache().diskCachePath();
    writeFile(folder / "a", 1000000);
    // This file lies two folders down; a count of the top folder alone would miss its 536000 bytes
    // and stop at 1000000.
    writeFile(folder / "nested" / "deeper" / "b", 536000);
    openSettingsExpectingSize(1536000);
}

TEST_F(Settings, ClearingAsksFirstAndASecondClearingIsRefused)
{
    writeFile(platform::ui::ImageCache::sharedImageCache().diskCachePath() / "a", 999999);
    openSettingsExpectingSize(999999);
    ASSERT_TRUE(tapRow(1));
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "确定要清除缓存?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"取消", "确定"}));
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    tester->pumpUntilIdle();
    // A plain zero, not shownSize(0): the clearing must also have taken the browser's bytes that
    // the row includes.
    EXPECT_EQ(settings->clearMeory()->text(), "0.00M");
    EXPECT_TRUE(showsOverlay("清除缓存成功"));
    // The folder is measured again, so a label merely set to zero would not pass.
    EXPECT_EQ(vq::cachesize::folderSize(platform::ui::ImageCache::sharedImageCache().diskCachePath()), 0u);
    settle();
    ASSERT_TRUE(tapRow(1));
    // The second tap skips the question: the refusal comes as an overlay, with no alert to answer.
    EXPECT_FALSE(tester->alert());
    EXPECT_TRUE(showsOverlay("已经清理过了!"));
}

// What the web pages kept (their storage, cookies and the engine's cache) counts in the row, and
// clearing removes all that it counts: back on the screen the row reads 0.00M, and the page finds
// nothing of what it stored. The engine's own files stay: cookies set after the clearing are kept
// for the rest of the session.
TEST_F(Settings, ClearingRemovesAllTheWebPagesKeptAndTheRowReadsZeroOnReturn)
{
    ASSERT_TRUE(vqtest::useBrowserDisplay());
    // The script reads before it writes, so the title tells what an earlier visit left: "none" at
    // first, then "found+cookie". Joining 200001 empty items gives 200000 letters, enough to lift
    // a row with two decimals off 0.00M. The max-age of a day makes the cookie outlast a mere
    // session cookie.
    stub().forceReply("/web/keeps.html", forced("<title>keeps</title><script>"
        "document.title = (localStorage.getItem('kept') ? 'found' : 'none') + (document.cookie.indexOf('kept=1') < 0 ? '' : '+cookie');"
        "localStorage.setItem('kept', new Array(200001).join('k')); document.cookie = 'kept=1; max-age=86400';</script>",
        200, "text/html"));
    auto page = platform::ui::WebView::make({0, 0, 320, 480});
    const auto visit = [&] {
        platform::HttpRequest request;
        request.url = stub().url("/web/keeps.html");
        page->loadRequest(request);
        // The title is set by the page's script, so it is read after loading has ended.
        EXPECT_TRUE(loop().runUntil([&] { return !page->isLoading(); }));
        return page->pageTitle();
    };
    EXPECT_EQ(visit(), "none");
    EXPECT_EQ(visit(), "found+cookie");
    // The engine writes the page into its cache a while after the page has loaded: it is there
    // to be cleared, and no late write lands after the clearing.
    ASSERT_TRUE(loop().runUntil([] {
        for (const auto& file : platform::web::clearableFiles(platform::web::browserDataPath()))
            if (file.parent_path().filename() == "Resource")
                return true;
        return false;
    })) << "the engine kept the page in its cache";
    openSettings();
    ASSERT_TRUE(loop().runUntil([&] {
        // Appearing again makes the screen recount; without it the label would keep the size from
        // the opening, and the wait could not see later writes.
        settings->viewWillAppear(false);
        return settings->clearMeory()->text() != "0.00M";
    })) << "what the page stored counts";

    ASSERT_TRUE(tapRow(1));
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    tester->pumpUntilIdle();
    EXPECT_EQ(settings->clearMeory()->text(), "0.00M");
    // Back on the screen once the engine has done.
    EXPECT_TRUE(loop().runUntil([&] {
        // The label and the real byte count must be zero in the same round, as a label alone could
        // be older than a late write.
        settings->viewWillAppear(false);
        return settings->clearMeory()->text() == "0.00M" && platform::web::browserClearableBytes() == 0;
    })) << settings->clearMeory()->text();
    // The condition never holds, so this runs the loop for the full half second, giving late
    // writes time to show in the recount that follows.
    loop().runUntil([] { return false; }, 0.5);
    settings->viewWillAppear(false);
    EXPECT_EQ(settings->clearMeory()->text(), "0.00M");
    // This visit stores its data anew after looking for it, which is what the next one finds; the
    // order of the two cannot be changed.
    EXPECT_EQ(visit(), "none") << "the page's storage and cookie are gone";
    EXPECT_EQ(visit(), "found+cookie") << "what the page keeps after the clearing";
}

TEST_F(Settings, EachVersionCheckOutcomeShowsItsAnswer)
{
    const std::string latestPath = "/apps/latest/" + platform::Bundle::mainBundle().bundleIdentifier();
    // A newer optional build: the alert with both buttons.
    advertiseNewerBuild();
    openSettings();
    // Tapped without tapRow, whose pumping could carry the loop past the progress overlay that is
    // checked next.
    ASSERT_TRUE(tester->tapRow(settings->tableView(), platform::ui::IndexPath{0, 2}));
    EXPECT_TRUE(showsOverlay("已发送更新请求,请稍候..."));
    ASSERT_TRUE(loop().runUntil([&] { return tester->alert().has_value(); }));
    auto alert = tester->alert();
    EXPECT_EQ(alert->title, "有新版本3.3.0(Build 330)");
    EXPECT_EQ(alert->message, "新的版本中有重大更新,请及时升级至最新版本!");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"忽略", "立即更新"}));
    // The alert is closed before the next check, whose wait for an alert would otherwise end at
    // once on this old one.
    ASSERT_TRUE(tester->tapAlertButton("忽略"));
    settle();

    // A compulsory build: only "立即更新".
    auto latest = *stub().fixture("fir_latest");
    latest["build"] = "330";
    latest["versionShort"] = "3.3.0";
    // The changelog is a string that holds JSON of its own, and force_update inside it is the text
    // "true", not a boolean.
    latest["changelog"] = R"({"content":"必须更新","force_update":"true"})";
    stub().forceReply(latestPath, forced(latest.dump()));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(loop().runUntil([&] { return tester->alert().has_value(); }));
    EXPECT_EQ(tester->alert()->buttons, (std::vector<std::string>{"立即更新"}));
    ASSERT_TRUE(tester->tapAlertButton("立即更新"));
    settle();
    EXPECT_TRUE(toldCannotOpenHere()) << "the phone's install link";

    // The running build is the latest.
    latest["build"] = "1";
    // dump() made a text of the earlier values, so the changed reply has to be forced again. Only
    // the build differs from the compulsory reply: versionShort and force_update stay, yet no
    // alert comes, so the build decides whether there is an update.
    stub().forceReply(latestPath, forced(latest.dump()));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(loop().runUntil([&] { return showsOverlay("当前已是最新版本!"); }));
    EXPECT_FALSE(tester->alert());
    settle();

    // A failed check shows its text.
    stub().forceReply(latestPath, forced("{}", 500));
    ASSERT_TRUE(tapRow(2));
    ASSERT_TRUE(loop().runUntil([&] { return !showsOverlay("已发送更新请求,请稍候..."); }));
    EXPECT_FALSE(tester->alert());
    // The wording of the failure is not compared, just the number of overlay texts.
    EXPECT_EQ(overlayTexts().size(), 2u);
}

TEST_F(Settings, UpdateNowHandsWebAddressesToTheOpenerAndSaysTheOthersCannotBeOpenedHere)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    openSettings();
    vq::FIRVervionModel version;
    version.versionShort = "3.3.0";
    version.build = "330";
    auto& opener = vq::OutsideServices::shared().urlOpener();
    for (const char* link : {"https://example.com/app", "itms-services://?action=download-manifest&url=x", "javascript:alert(1)", "file:///etc/passwd"}) {
        // The outcome is handed in directly, so no server reply is involved: a string is taken as
        // the download address.
        settings->showVersionOutcome(std::string(link), version);
        tester->pumpUntilIdle();
        ASSERT_TRUE(tester->tapAlertButton("立即更新")) << link;
        settle();
        // rfind from position 0 matches at the start alone: the first link gives 0 and expects no
        // notice, while "javascript:alert(1)" gives npos and expects one. Reading the notice also
        // closes it before the next link.
        EXPECT_EQ(toldCannotOpenHere(), std::string(link).rfind("https:", 0) != 0) << link;
    }
    EXPECT_EQ(opener.openedURLs(), (std::vector<std::string>{"https://example.com/app"})) << "nothing is installed";
    std::size_t refusals = 0;
    // A line adds at most 1, even when it names several of the schemes.
    for (const auto& line : lines)
        refusals += line.find("itms-services") != std::string::npos || line.find("javascript") != std::string::npos
            || line.find("file:") != std::string::npos;
    EXPECT_EQ(refusals, 0u) << "only web addresses reach the opener";
}

TEST_F(Settings, LogoutAsksThenEndsTheSessionWithoutItsToken)
{
    std::vector<long> reasons;
    platform::NotificationCenter::defaultCenter().addObserverForName(vq::kNotificationRelogin, [&](const platform::Notification& note) {
        // A notification that carries no reason adds nothing to the list.
        if (const auto reason = vq::reloginReasonOf(note))
            reasons.push_back(*reason);
    }, this);
    openSettings();
    ASSERT_TRUE(tester->tap("退出登录"));
    tester->pumpUntilIdle();
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "确定要退出当前账号?");
    ASSERT_TRUE(tester->tapAlertButton("取消"));
    settle();
    // Cancelling must post nothing; this is checked before the second tap, whose reason would hide
    // an early one.
    EXPECT_TRUE(reasons.empty());
    ASSERT_TRUE(tester->tap("退出登录"));
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tapAlertButton("确定"));
    settle();
    // The whole list is compared, so posting the notification twice would fail too.
    EXPECT_EQ(reasons, (std::vector<long>{1}));
    EXPECT_FALSE(vq::ParentInfoCenter::sharedParentInfoCenter().access_token());
    // The token is held in two places, the parent centre and the user defaults, and logging out
    // must empty both.
    EXPECT_FALSE(vq::userDefaultForKey(vq::kUserDefaultAccessToken));
}

TEST_F(Settings, AboutShowsTheVersion)
{
    openSettings();
    ASSERT_TRUE(tapRow(3));
    settle();
    EXPECT_EQ(tester->topScreenName(), "AboutViewController");
    EXPECT_EQ(tester->navigationTitle(), "关于Vaxiqo");
    // Just the fixed parts of the text are looked for, so the test holds for whatever version and
    // build are running.
    EXPECT_TRUE(tester->showsTextContaining("家长端 v"));
    EXPECT_TRUE(tester->showsTextContaining("(Build "));
}

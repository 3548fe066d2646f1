#include "platform/foundation/Log.h"
#include "platform/web/ProcessResponsiveness.h"
#include "tests/contacts/discover/DiscoverFixture.h"
#include "tests/support/DesktopProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using platform::web::ProcessResponsiveness;

namespace {

// An article of the discover page whose script loops for ever once the parent taps its button:
// started by the parent, so the page has surely finished loading first.
constexpr const char* kHungArticle = "<title>卡住的文章</title><h1>卡住的文章</h1>"
                                     "<p><a id=\"onward\" href=\"/pages/spins-on-tap.html\">下一页</a></p>"
                                     "<p><a id=\"asking\" href=\"/pages/asks-on-tap.html\">提问页</a></p>"
                                     "<button id=\"spin\" style=\"margin-top:150px;width:200px;height:80px\">开始</button>"
                                     "<script>document.getElementById('spin').onclick = function () {"
                                     " setTimeout(function () { for (;;) {} }, 0); };</script>";

class HungArticle : public vqtest::DiscoverTabTest {
protected:
    void SetUp() override
    {
        DiscoverTabTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
        servePage("/pages/articles/3101.jhtml", kHungArticle);
    }

    void TearDown() override
    {
        platform::Log::setSink({});
        DiscoverTabTest::TearDown();
    }

    // The discover tab with the hung article opened from it and its loop started.
    void openTheHungArticle()
    {
        discover = open();
        ASSERT_TRUE(discover->isSussece());
        auto opened = follow(*discover, "#article-3101");
        ASSERT_TRUE(opened);
        article = opened;
        stuck = webProcess();
        ASSERT_NE(stuck, 0);
        ASSERT_TRUE(tapOnPage(*opened->webView(), "#spin"));
        tester->pumpUntilIdle();
    }

    // The run loop's clock moved on a few seconds at a time, the process given real time to
    // answer between, until the parent sees the condition.
    bool waitMovingTheClock(const std::function<bool()>& seen)
    {
        for (int round = 0; round < 60 && !seen(); ++round) {
            clock->advance(ProcessResponsiveness::kAskEverySeconds);
            loop().runUntil(seen, 0.5);
        }
        tester->pumpUntilIdle();
        return seen();
    }

    // The article opened from the discover tab, then its in-page link to the stand-in's page
    // `link` leads to, loaded in the same screen: the article is in that page's history.
    void followTheArticlesLink(const std::string& link, const std::string& page)
    {
        discover = open();
        ASSERT_TRUE(discover->isSussece());
        auto opened = follow(*discover, "#article-3101");
        ASSERT_TRUE(opened);
        article = opened;
        stuck = webProcess();
        ASSERT_NE(stuck, 0);
        ASSERT_TRUE(tapOnPage(*opened->webView(), link));
        ASSERT_TRUE(waitFor([&] {
            return opened->webView()->url().find(page) != std::string::npos && !opened->webView()->isLoading();
        }));
        ASSERT_TRUE(opened->webView()->canGoBack());
    }

    bool asked() const
    {
        const auto alert = tester->alert();
        return alert && alert->title == std::optional<std::string>("网页无响应");
    }

    static bool running(pid_t process)
    {
        const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");
        return std::find(processes.begin(), processes.end(), process) != processes.end();
    }

    // The one web process every page shares.
    static pid_t webProcess()
    {
        const auto processes = vqtest::descendantsNamed(getpid(), "WebKitWebProces");
        return processes.size() == 1 ? processes[0] : 0;
    }

    std::size_t linesWith(const std::string& part) const
    {
        return static_cast<std::size_t>(std::count_if(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        }));
    }

    bool discoverShowsItsErrorView() const { return !discover->errorView()->isHidden() && discover->webView()->isHidden(); }

    std::shared_ptr<vq::DiscoverViewController> discover;
    std::weak_ptr<vq::DiscoverDetailViewController> article;
    pid_t stuck = 0;
    std::vector<std::string> logged;
};

// On screen, the hung article is asked about once, whatever the discover page behind does; waiting
// keeps it and asks once more later; stopping ends the one process, and the article and the
// discover page each show their error view.
TEST_F(HungArticle, OnScreenItIsAskedOnceAndStoppingShowsEveryPagesErrorView)
{
    openTheHungArticle();
    ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
    ASSERT_TRUE(asked()) << "ended without asking";
    EXPECT_EQ(tester->alert()->message, std::optional<std::string>("此网页没有响应，可以等待它恢复，或停止它。"));
    EXPECT_EQ(tester->alert()->buttons, (std::vector<std::string>{"等待", "停止网页"}));
    EXPECT_EQ(linesWith("stopped answering"), 1u);
    ASSERT_TRUE(tester->tapAlertButton("等待"));
    EXPECT_TRUE(running(stuck));
    EXPECT_FALSE(asked());

    ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
    ASSERT_TRUE(asked()) << "asked again while it still does not answer";
    EXPECT_EQ(linesWith("stopped answering"), 2u) << "one question a stretch of silence";
    ASSERT_TRUE(tester->tapAlertButton("停止网页"));
    ASSERT_TRUE(waitFor([&] { return !running(stuck) && tester->shows("重新加载"); }));
    EXPECT_FALSE(asked());
    EXPECT_EQ(tester->topController(), article.lock());
    EXPECT_EQ(linesWith("the parent ended the web process"), 1u);

    ASSERT_TRUE(tester->tap("关闭"));
    ASSERT_TRUE(waitFor([&] { return tester->topController() == discover; }));
    EXPECT_TRUE(discoverShowsItsErrorView());
    EXPECT_TRUE(tester->shows("重新加载"));
    EXPECT_FALSE(asked());
}

// Behind a screen pushed over it, the hung article is ended with one log line and no question;
// the parent finds its error view and the discover page's when coming back.
TEST_F(HungArticle, BehindAnotherScreenTheProcessIsEndedWithOneLine)
{
    openTheHungArticle();
    auto over = platform::ui::ViewController::make();
    over->setTitle("别的页面");
    tab->pushViewController(over, false);
    tester->pumpUntilIdle();

    ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
    EXPECT_FALSE(asked());
    EXPECT_FALSE(running(stuck));
    EXPECT_EQ(linesWith("answering"), 1u);
    EXPECT_EQ(linesWith("with no page on screen"), 1u);

    tab->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return tester->shows("重新加载"); }));
    ASSERT_TRUE(tester->tap("关闭"));
    ASSERT_TRUE(waitFor([&] { return tester->topController() == discover && discoverShowsItsErrorView(); }));
    EXPECT_FALSE(asked());
}

// A hung page with history of its own: 返回 cannot step back in it (its process takes nothing
// more), so the screen leaves once the moment a back may take has passed, without the parent being
// asked; the process that no page shows any more is then ended with one line.
TEST_F(HungArticle, BackOnAHungPageWithHistoryLeavesTheScreen)
{
    followTheArticlesLink("#onward", "spins-on-tap.html");
    auto page = article.lock();
    ASSERT_TRUE(page);
    ASSERT_TRUE(tapOnPage(*page->webView(), "#spin"));
    ASSERT_TRUE(waitFor([&] { return page->webView()->pageTitle() == "停不下来"; })) << "the page's loop started";
    page.reset();

    ASSERT_TRUE(tester->tap("返回"));
    tester->pumpUntilIdle();
    EXPECT_FALSE(article.expired()) << "a back is given its moment first";
    clock->advance(platform::ui::WebView::kGoBackMomentSeconds);
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), discover) << "left once the page did not go back";
    EXPECT_TRUE(waitFor([&] { return article.expired(); }));
    EXPECT_FALSE(asked());

    ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
    EXPECT_FALSE(asked()) << "the discover page is asked about the page that left";
    EXPECT_FALSE(running(stuck));
    EXPECT_EQ(linesWith("answering"), 1u);
    EXPECT_TRUE(waitFor([&] { return discoverShowsItsErrorView(); }));
}

// A page that answers goes back in its history on 返回 and the screen stays, however long after.
TEST_F(HungArticle, BackOnAPageThatAnswersStepsBackInIt)
{
    followTheArticlesLink("#onward", "spins-on-tap.html");
    auto page = article.lock();
    ASSERT_TRUE(page);
    ASSERT_TRUE(tester->tap("返回"));
    ASSERT_TRUE(waitFor([&] { return page->webView()->pageTitle() == "卡住的文章" && !page->webView()->isLoading(); }));
    clock->advance(platform::ui::WebView::kGoBackMomentSeconds);
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), page);
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "h1"), "卡住的文章");
}

// A screen presented over the hung article (a bus push opens its screen so) hides it: the parent is
// not asked over that screen, the process is ended with one line, and the article shows its error
// view once the screen above goes.
TEST_F(HungArticle, UnderAPresentedScreenItIsOutOfSight)
{
    openTheHungArticle();
    auto over = platform::ui::ViewController::make();
    over->setTitle("安全校车");
    ASSERT_TRUE(tab->present(over, false));
    tester->pumpUntilIdle();

    ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
    EXPECT_FALSE(asked()) << "asked over the screen presented above the page";
    EXPECT_FALSE(running(stuck));
    EXPECT_EQ(linesWith("answering"), 1u);
    EXPECT_EQ(linesWith("with no page on screen"), 1u);

    over->dismiss(false);
    ASSERT_TRUE(waitFor([&] { return tester->shows("重新加载"); }));
    EXPECT_FALSE(asked());
}

// A page's confirm() asks the parent while the page is in sight, and is refused while a screen
// presented over the page hides it (the page hears "no"); an alert over it shows it through.
TEST_F(HungArticle, APagesDialogUnderAPresentedScreenIsRefused)
{
    using Style = platform::ui::ViewController::PresentationStyle;
    const struct {
        const char* name;
        std::optional<Style> presented;
        bool covered;
    } cases[] = {
        {"in sight", std::nullopt, false},
        {"under a screen", Style::FullScreen, true},
        {"under a pop-up it shows through", Style::OverFullScreen, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        followTheArticlesLink("#asking", "asks-on-tap.html");
        auto page = article.lock();
        ASSERT_TRUE(page);
        ASSERT_TRUE(tapOnPage(*page->webView(), "#ask"));
        // Presented before the page's script runs again: its question comes after.
        auto over = platform::ui::ViewController::make();
        if (c.presented) {
            over->setModalPresentationStyle(*c.presented);
            ASSERT_TRUE(tab->present(over, false));
        }
        if (c.covered) {
            ASSERT_TRUE(waitFor([&] { return page->webView()->pageTitle() == "不继续"; }));
            EXPECT_FALSE(tester->alert());
        } else {
            ASSERT_TRUE(waitFor([&] { return tester->alert().has_value(); }));
            EXPECT_EQ(tester->alert()->message, std::optional<std::string>("要继续吗？"));
            ASSERT_TRUE(tester->tapAlertButton("确定"));
            ASSERT_TRUE(waitFor([&] { return page->webView()->pageTitle() == "继续"; }));
        }
        if (c.presented)
            over->dismiss(false);
        tester->pumpUntilIdle();
        page.reset();
        tab.reset();
        discover.reset();
        tester->pumpUntilIdle();
    }
}

// Leaving the hung article, by 返回 before any question or by 关闭 after waiting on it, leaves at
// once and its process spins no more: the engine stops a closed page's script, and a process found
// silent is ended with one log line as its page closes. The discover page is never asked about
// the article; it reads on, or shows its error view once the process was ended.
TEST_F(HungArticle, LeavingItLeavesAtOnceAndItsProcessSpinsNoMore)
{
    const struct {
        const char* name;
        bool waitFirst;
        const char* button;
    } cases[] = {
        {"返回 at once", false, "返回"},
        {"关闭 after 等待", true, "关闭"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        openTheHungArticle();
        if (c.waitFirst) {
            ASSERT_TRUE(waitMovingTheClock([&] { return asked() || !running(stuck); }));
            ASSERT_TRUE(tester->tapAlertButton("等待"));
        }
        const std::size_t linesBefore = linesWith("answering");
        ASSERT_TRUE(tester->tap(c.button));
        tester->pumpUntilIdle();
        EXPECT_EQ(tester->topController(), discover) << "left at once";
        EXPECT_TRUE(article.expired());

        // Long enough for a silent process to be found and the page on screen asked.
        for (int round = 0; round < 2 * ProcessResponsiveness::kNotAnsweringSeconds / ProcessResponsiveness::kAskEverySeconds + 2; ++round) {
            clock->advance(ProcessResponsiveness::kAskEverySeconds);
            loop().runUntil([&] { return asked(); }, 0.5);
        }
        tester->pumpUntilIdle();
        EXPECT_FALSE(asked()) << "the discover page is asked about the article";
        if (c.waitFirst) {
            EXPECT_FALSE(running(stuck));
        }
        if (running(stuck)) {
            EXPECT_EQ(linesWith("answering"), linesBefore);
            EXPECT_EQ(vqtest::textOnPage(*discover->webView(), "#article-3101 h3"), "春季幼儿护理小贴士");
        } else {
            EXPECT_EQ(linesWith("answering"), linesBefore + 1) << [&] { std::string all; for (auto& l : logged) all += l + "\n"; return all; }();
            EXPECT_TRUE(waitFor([&] { return discoverShowsItsErrorView(); }));
        }
        tab.reset();
        discover.reset();
        tester->pumpUntilIdle();
    }
}

}

#include "kit/VXQWebViewController.h"

#include "platform/foundation/Log.h"
#include "platform/web/ProcessResponsiveness.h"
#include "tests/support/DesktopProcess.h"
#include "tests/kit/web/WebPageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using platform::web::ProcessResponsiveness;
using vq::VXQWebViewController;

namespace {

// A page that stops answering once it has loaded: a script that never ends, or dialogs in a loop.
const struct {
    const char* name;
    const char* script;
} kStuckPages[] = {
    {"a script that never ends", "for (;;) {}"},
    {"dialogs in a loop", "for (;;) alert('又一次');"},
};

// Started by the parent's tap, so the page has surely finished loading first.
std::string stuckPage(const char* script)
{
    return std::string("<title>卡住</title><p>页面</p><button id=\"spin\" style=\"margin-top:150px;width:200px;height:80px\">开始</button>"
                       "<script>document.getElementById('spin').onclick = function () { setTimeout(function () { ")
        + script + " }, 0); };</script>";
}

class PageNotAnswering : public vqtest::WebPageTest {
protected:
    void SetUp() override
    {
        WebPageTest::SetUp();
        platform::Log::setSink([this](const std::string& line) { logged.push_back(line); });
    }

    void TearDown() override
    {
        platform::Log::setSink({});
        WebPageTest::TearDown();
    }

    std::shared_ptr<VXQWebViewController> open(const std::string& address)
    {
        auto screen = VXQWebViewController::make();
        screen->setWebUrl(address);
        navigation->pushViewController(screen, true);
        settle(*screen->webView());
        return screen;
    }

    // Opens the stuck page and has the parent start its loop.
    std::shared_ptr<VXQWebViewController> openStuck()
    {
        auto screen = open(page("stuck.html"));
        EXPECT_TRUE(vqtest::tapOnPage(*tester, *screen->webView(), "#spin"));
        tester->pumpUntilIdle();
        return screen;
    }

    // The run loop's clock moved on a few seconds at a time, the page given real time to answer
    // between, until the parent sees the condition. The page's own dialogs are answered as a
    // parent would.
    bool waitMovingTheClock(const std::function<bool()>& seen)
    {
        for (int round = 0; round < 60 && !seen(); ++round) {
            if (auto alert = tester->alert(); alert && alert->message == std::optional<std::string>("又一次")) {
                tester->tapAlertButton("确定");
                continue;
            }
            clock->advance(ProcessResponsiveness::kAskEverySeconds);
            loop().runUntil(seen, 0.5);
        }
        tester->pumpUntilIdle();
        return seen();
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

    std::vector<std::string> logged;
};

// On screen the parent is asked, in Chinese, whether to stop the page or wait; waiting keeps it and
// asks again later, stopping ends its web process and the screen shows its error view.
TEST_F(PageNotAnswering, OnScreenTheParentIsOfferedToStopThePage)
{
    for (const auto& c : kStuckPages) {
        SCOPED_TRACE(c.name);
        logged.clear();
        servePage("/pages/stuck.html", stuckPage(c.script));
        auto screen = openStuck();
        const pid_t stuck = webProcess();
        ASSERT_NE(stuck, 0);

        ASSERT_TRUE(waitMovingTheClock([&] { return asked(); }));
        EXPECT_EQ(tester->alert()->message, std::optional<std::string>("此网页没有响应，可以等待它恢复，或停止它。"));
        EXPECT_EQ(tester->alert()->buttons, (std::vector<std::string>{"等待", "停止网页"}));
        ASSERT_TRUE(tester->tapAlertButton("等待"));
        EXPECT_TRUE(running(stuck)) << "waited on";
        EXPECT_FALSE(tester->shows("重新加载"));

        ASSERT_TRUE(waitMovingTheClock([&] { return asked(); })) << "asked again while it still does not answer";
        ASSERT_TRUE(tester->tapAlertButton("停止网页"));
        ASSERT_TRUE(waitFor([&] { return !running(stuck) && tester->shows("重新加载"); }));
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_GE(linesWith("stopped answering"), 1u);
        navigation->popViewController(false);
        tester->pumpUntilIdle();
    }
}

// Out of sight (a screen pushed over it) the page is ended without asking; the parent finds the
// error view when coming back.
TEST_F(PageNotAnswering, OutOfSightThePageIsEndedAndItsScreenShowsTheErrorView)
{
    for (const auto& c : kStuckPages) {
        SCOPED_TRACE(c.name);
        servePage("/pages/stuck.html", stuckPage(c.script));
        auto screen = openStuck();
        const pid_t stuck = webProcess();
        ASSERT_NE(stuck, 0);
        auto over = platform::ui::ViewController::make();
        over->setTitle("别的页面");
        navigation->pushViewController(over, false);
        tester->pumpUntilIdle();

        ASSERT_TRUE(waitMovingTheClock([&] { return !running(stuck); }));
        EXPECT_FALSE(asked());
        navigation->popViewController(false);
        tester->pumpUntilIdle();
        ASSERT_TRUE(waitFor([&] { return tester->shows("重新加载"); }));
        EXPECT_TRUE(screen->webView()->isHidden());
        navigation->popViewController(false);
        tester->pumpUntilIdle();
    }
}

// A page that answers, at rest or busy for a moment, is neither asked about nor ended however far
// the clock moves; nor is one waiting on the parent's answer to its dialog.
TEST_F(PageNotAnswering, APageThatAnswersOrWaitsOnItsDialogIsLeftAlone)
{
    const struct {
        const char* name;
        const char* page;
        std::optional<std::string> dialogShown;
    } cases[] = {
        {"busy for a moment each second",
         "<title>忙</title><p>页面</p><script>setInterval(function () { var t = Date.now(); while (Date.now() - t < 200) {} }, 1000);</script>",
         std::nullopt},
        {"waiting on its dialog", "<title>问</title><p>页面</p><script>onload = function () { setTimeout(function () { alert('请确认'); }, 100); };</script>",
         "请确认"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servePage("/pages/calm.html", c.page);
        auto screen = open(page("calm.html"));
        const pid_t process = webProcess();
        ASSERT_NE(process, 0);
        if (c.dialogShown) {
            ASSERT_TRUE(waitFor([&] { return tester->alert().has_value(); }));
        }
        for (int round = 0; round < 10; ++round) {
            clock->advance(ProcessResponsiveness::kAskEverySeconds);
            loop().runUntil([] { return false; }, 0.5);
        }
        tester->pumpUntilIdle();
        EXPECT_FALSE(asked());
        if (c.dialogShown) {
            ASSERT_TRUE(tester->alert());
            EXPECT_EQ(tester->alert()->message, c.dialogShown);
            ASSERT_TRUE(tester->tapAlertButton("确定"));
        }
        EXPECT_TRUE(running(process));
        EXPECT_FALSE(tester->shows("重新加载"));
        EXPECT_EQ(linesWith("stopped answering"), 0u);
        navigation->popViewController(false);
        tester->pumpUntilIdle();
    }
}

}

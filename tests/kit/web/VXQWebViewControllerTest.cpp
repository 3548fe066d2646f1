/*
 * Runs the web screen that adds the signed-in session to its address, against a stub server and a
 * real web engine, and checks addresses, titles, history, layout and painted pixels. Most tests
 * open a page through one helper, follow links or tap buttons as a parent would, then wait until
 * both the address and the loading state have settled. Tests of loads that hang or have to be
 * stopped push the screen themselves, because the helper waits for the load to end. The fixture's
 * navigation stack, request log, clock and reachability are shared within a test, so loops pop
 * their screen, and clear the log where a later round depends on it. The pixel checks add page
 * coordinates to the bottom of the navigation bar to find the place in the window.
 */
#include "kit/VXQWebViewController.h"

#include "platform/foundation/Log.h"
#include "platform/json/Json.h"
#include "platform/render/ViewRenderer.h"
#include "platform/testing/PageElements.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/DesktopProcess.h"
#include "tests/kit/web/WebPageFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <signal.h>
#include <unistd.h>

using platform::ui::Application;
using vq::VXQWebViewController;

namespace {

// Adds to the fixture what this screen needs: opening by its own address setter, stepping back,
// and reading the overlay, the bar, the window's pixels and element boxes.
class VXQWebViewControllerTest : public vqtest::WebPageTest {
protected:
    // Returns after the load has ended, in success or failure. A reply that is held back would
    // keep it waiting, so such tests do not use it.
    std::shared_ptr<VXQWebViewController> open(const std::string& address)
    {
        auto screen = VXQWebViewController::make();
        screen->setWebUrl(address);
        navigation->pushViewController(screen, true);
        settle(*screen->webView());
        return screen;
    }

    // Taps the page's link through the window and waits for its page.
    bool follow(VXQWebViewController& screen, const std::string& selector, const std::string& address)
    {
        // The qualified name is needed: this overload hides the base one, and an unqualified call
        // would not find the version that takes a web view.
        return WebPageTest::follow(*screen.webView(), selector, address);
    }

    // Steps back in the page's history, not in the navigation stack. False means the expected
    // address was not reached and at rest in time.
    bool back(VXQWebViewController& screen, const std::string& address)
    {
        screen.webView()->goBack();
        return waitFor([&] { return screen.webView()->url() == address && !screen.webView()->isLoading(); });
    }

    // The text of the overlay on the key window, if one shows.
    std::string overlayText() const
    {
        // Looks at the window's direct subviews and takes the first overlay. No overlay and an
        // overlay without text both read as an empty string.
        for (const auto& view : tester->window().subviews())
            if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressHUD>(view))
                return hud->labelText();
        return {};
    }

    // Where the navigation bar ends in the window: what lies above is under the bar.
    double barBottom() const
    {
        const auto& bar = navigation->navigationBar();
        // A null target view converts to window coordinates, the same ones the rendered image uses
        // before scaling.
        return bar->convertRect(bar->bounds(), nullptr).maxY();
    }

    // The window's pixels as the parent sees them (scale 2).
    std::shared_ptr<const platform::Image> seen() const { return platform::ViewRenderer::render(tester->window(), 2); }

    // The page's box for the first element matching the selector: top, bottom, left, right.
    std::vector<double> box(VXQWebViewController& screen, const std::string& selector)
    {
        // The selector is pasted into a single-quoted script string, so it must not contain a
        // single quote. The numbers are relative to the visible part of the page, not to the
        // window.
        const auto answer = platform::testing::pageAnswer(*screen.webView(), "(function () { var r = document.querySelector('" + selector
            + "').getBoundingClientRect(); return JSON.stringify([r.top, r.bottom, r.left, r.right]); })()");
        const auto parsed = platform::ParsedJson::parse(answer, nullptr, false);
        // An answer that is not an array gives an empty vector, so callers assert a size of four
        // before they index it.
        return parsed.is_array() ? parsed.get<std::vector<double>>() : std::vector<double>{};
    }

    // The expected session part in its exact order, led by the joint. The values are written out
    // here instead of being built by the code under test, so a mistake there cannot hide itself.
    static std::string session(const char* joint)
    {
        return std::string(joint) + "access_token=token-web&current_user_id=parent-7&user_id=child-3&school_id=school-1";
    }
};

TEST_F(VXQWebViewControllerTest, TheSessionGoesIntoTheAddressAfterAQuestionMarkOrAnAmpersand)
{
    struct Case {
        std::string address;
        std::string loaded;
    };
    // The joint depends on whether the address has a question mark at all, not on whether a query
    // follows it: an address ending in a bare question mark still gets an ampersand, giving
    // "?&access_token=".
    const std::vector<Case> cases{
        {page("discover.html"), page("discover.html") + session("?")},
        {page("discover.html?tab=2"), page("discover.html?tab=2") + session("&")},
        {page("discover.html?"), page("discover.html?") + session("&")},
    };
    std::vector<std::string> logged;
    // Collects the log of all three loads, so the check after the loop can prove that the token
    // was in none of the lines.
    platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        auto screen = open(c.address);
        EXPECT_EQ(screen->webView()->url(), c.loaded);
        EXPECT_EQ(stub().requestLog().last("/pages/discover.html")->queryValue("access_token"), "token-web");
        EXPECT_EQ(screen->title(), "发现");
        // Once the page finished, a reload opens the page as it finished, with its session.
        EXPECT_EQ(screen->webUrl(), c.loaded);
        // The address as it was set comes first and the one that was loaded second, so the plain
        // address is recorded too.
        EXPECT_EQ(screen->visitedUrls(), (std::vector<std::string>{c.address, c.loaded}));
        navigation->popViewController(false);
        tester->pumpUntilIdle();
    }
    // The sink refers to the local vector, so it has to go before the vector does.
    platform::Log::setSink({});
    for (const auto& line : logged)
        EXPECT_EQ(line.find("token-web"), std::string::npos) << line;
}

TEST_F(VXQWebViewControllerTest, SessionValuesArePercentEncodedOneByOne)
{
    // The values hold characters that would break a query: a bare ampersand would start a new
    // parameter, a plus could be read as a space and a hash would cut off the rest.
    signIn("a+b/c=d&e f", "家长 1", platform::Json::array({child("c#1", "小明", "class-1")}));
    // In the token the plus becomes %2B, the equals sign %3D, the ampersand %26 and the space %20,
    // while the slash stays. The Chinese characters become three UTF-8 bytes each.
    EXPECT_EQ(VXQWebViewController::sessionAddress("http://h/p"),
              "http://h/p?access_token=a%2Bb/c%3Dd%26e%20f&current_user_id=%E5%AE%B6%E9%95%BF%201&user_id=c%231&school_id=school-1");

    // A parent without a current child sends empty ids rather than anything made up.
    signIn("token-x", "parent-8", platform::Json::array());
    EXPECT_EQ(VXQWebViewController::sessionAddress("http://h/p?x=1"),
              "http://h/p?x=1&access_token=token-x&current_user_id=parent-8&user_id=&school_id=");
}

TEST_F(VXQWebViewControllerTest, ArticleAddressesLeaveRoomAtTheBottom)
{
    const std::string host = "http://127.0.0.1:8080";
    // An article is a plain http address whose last part is digits only and which ends in .jhtml.
    // A letter among the digits, a query or a fragment rules it out. In the last case each line
    // alone would pass, so the match must cover the whole string and not one line of it.
    const std::vector<std::pair<std::string, bool>> addresses{
        {host + "/pages/2024.jhtml", true},
        {"http://vaxiqo.example/cms/a/2024.jhtml", true},
        {"https://127.0.0.1:8080/pages/2024.jhtml", false},
        {host + "/pages/12a4.jhtml", false},
        {host + "/pages/2024.jhtml?from=list", false},
        {host + "/pages/2024.jhtml#top", false},
        {host + "/pages/discover.html", false},
        {"http://127.0.0.1:8080/pages/2024.jhtml\nhttp://x/1.jhtml", false},
    };
    for (const auto& [address, article] : addresses)
        EXPECT_EQ(VXQWebViewController::isArticleAddress(address), article) << address;

    auto screen = open(page("discover.html"));
    // The height without the room for articles; the later heights are compared with it, in both
    // directions.
    const double full = screen->view()->bounds().height();
    EXPECT_EQ(screen->webView()->frame().height(), full);
    ASSERT_TRUE(follow(*screen, "#link-2024", page("2024.jhtml")));
    EXPECT_EQ(screen->title(), "春季育儿指南");
    // Arriving by a link inside the page counts as well, so the room follows the current page and
    // not the address the screen was opened with.
    EXPECT_EQ(screen->webView()->frame().height(), full - VXQWebViewController::kArticleBottomRoom);
    EXPECT_EQ(screen->webUrl(), page("2024.jhtml"));
    // The history holds the address that was loaded, so going back leads to the one with the
    // session. Here the room has to be given back.
    ASSERT_TRUE(back(*screen, page("discover.html") + session("?")));
    EXPECT_EQ(screen->webView()->frame().height(), full);
    ASSERT_TRUE(follow(*screen, "#link-12a4", page("12a4.jhtml")));
    EXPECT_EQ(screen->webView()->frame().height(), full);
    ASSERT_TRUE(back(*screen, page("discover.html") + session("?")));
    // The same article with a query is no article address, so it gets the full height.
    ASSERT_TRUE(follow(*screen, "#link-2024-shared", page("2024.jhtml?from=list")));
    EXPECT_EQ(screen->webView()->frame().height(), full);
}

TEST_F(VXQWebViewControllerTest, APageWithoutATitleLeavesTheScreenTitleEmpty)
{
    auto screen = open(page("discover.html"));
    // Starts from a page that has a title, so an empty result shows that the old title was cleared
    // and not merely never set.
    ASSERT_TRUE(follow(*screen, "#link-notitle", page("notitle.html")));
    EXPECT_EQ(screen->title(), "");
    EXPECT_EQ(tester->navigationTitle(), "");
}

TEST_F(VXQWebViewControllerTest, AFailureBeforeAnyFinishThenReloadOpensTheAddressWithoutTheSession)
{
    for (const bool reachable : {true, false}) {
        SCOPED_TRACE(reachable);
        setReachable(reachable);
        // The error reply has a title of its own, but an error status must still lead to the error
        // view.
        stub().forceReply("/pages/discover.html", forced("<html><title>oops</title></html>", 500, "text/html"));
        auto screen = open(page("discover.html"));
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_FALSE(screen->errorView()->isHidden());
        EXPECT_EQ(screen->errorView()->titleLabel()->text(), reachable ? "加载失败了!" : "网络不给力哦!");
        // A failed load also fills the progress bar, so it does not stay part way.
        EXPECT_EQ(screen->progressView()->progress(), 1.0);
        EXPECT_TRUE(tester->shows("重新加载"));

        stub().clearForcedReply("/pages/discover.html");
        ASSERT_TRUE(tester->tap("重新加载"));
        settle(*screen->webView());
        // No load had finished, so the reload goes to the address as it was set. A missing value
        // below means the parameter is absent, not empty.
        EXPECT_EQ(screen->webView()->url(), page("discover.html"));
        EXPECT_EQ(stub().requestLog().last("/pages/discover.html")->queryValue("access_token"), std::nullopt);
        EXPECT_FALSE(screen->webView()->isHidden());
        EXPECT_TRUE(screen->errorView()->isHidden());
        EXPECT_EQ(screen->title(), "发现");
        navigation->popViewController(false);
        tester->pumpUntilIdle();
    }
}

TEST_F(VXQWebViewControllerTest, ACancelledLoadChangesNothing)
{
    // The server takes the request and holds it, which keeps the load under way for as long as the
    // test needs.
    stub().forceReply("/pages/discover.html", [] {
        vq::server::ForcedReply held;
        held.neverAnswer = true;
        return held;
    }());
    auto screen = VXQWebViewController::make();
    screen->setWebUrl(page("discover.html"));
    // Pushed directly, since the helper would wait for a load that does not end by itself.
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(screen->webView()->isLoading());
    // Waits until the request has reached the server, so the stop hits a load in progress and not
    // one that has yet to go out.
    ASSERT_TRUE(waitFor([&] { return stub().requestLog().last("/pages/discover.html").has_value(); }));
    screen->webView()->stopLoading();
    EXPECT_TRUE(waitFor([&] { return !screen->webView()->isLoading(); }));
    // A stop by the app itself ends the load too, but must not be taken for a failure.
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_FALSE(screen->webView()->isHidden());
    stub().clearForcedReply("/pages/discover.html");
}

TEST_F(VXQWebViewControllerTest, OfflineATappedLinkIsRefusedButAFormPostStillLoads)
{
    auto screen = open(page("discover.html"));
    // The total over all paths; an equal count after the tap means the link caused no request of
    // any kind.
    const auto requests = stub().requestLog().size();
    setReachable(false);

    // The tap itself succeeds; it is the navigation that is refused, and the notice is the sign
    // that the decision was made.
    ASSERT_TRUE(vqtest::tapOnPage(*tester, *screen->webView(), "#link-2024"));
    ASSERT_TRUE(waitFor([&] { return overlayText() == "网络连接异常,请稍候再试!"; }));
    EXPECT_EQ(stub().requestLog().size(), requests);
    EXPECT_EQ(screen->title(), "发现");
    EXPECT_EQ(screen->webView()->url(), page("discover.html") + session("?"));
    EXPECT_FALSE(screen->webView()->isLoading());

    // Once the notice has gone, the page's search form posts through the same road: a form is no
    // link.
    tester->advance(2);
    tester->pumpUntilIdle();
    ASSERT_EQ(overlayText(), "");
    // Reachability is still off here, so this shows that the offline refusal applies to links and
    // not to forms.
    ASSERT_TRUE(vqtest::tapOnPage(*tester, *screen->webView(), "#search"));
    ASSERT_TRUE(waitFor([&] { return screen->title() == "搜索结果" && !screen->webView()->isLoading(); }));
    const auto posts = stub().requestLog().entriesFor("/pages/form");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].method, "POST");
    // The body is the UTF-8 encoding of 育儿, the text the search field holds before anything is
    // typed.
    EXPECT_EQ(posts[0].body, "q=%E8%82%B2%E5%84%BF");
    EXPECT_TRUE(stub().requestLog().entriesFor("/pages/2024.jhtml").empty()) << "the refused link never went out";
}

TEST_F(VXQWebViewControllerTest, BackStepsThroughThePageHistoryThenPopsAndCloseLeavesAtOnce)
{
    auto screen = open(page("discover.html"));
    EXPECT_TRUE(tester->shows("返回"));
    EXPECT_TRUE(tester->shows("关闭"));
    ASSERT_TRUE(follow(*screen, "#link-2024", page("2024.jhtml")));

    // The first tap has page history to go back through, so the screen stays on top. The second
    // finds none and pops the screen.
    ASSERT_TRUE(tester->tap("返回"));
    ASSERT_TRUE(waitFor([&] { return screen->title() == "发现" && !screen->webView()->isLoading(); }));
    EXPECT_EQ(tester->topController(), screen);
    EXPECT_EQ(screen->title(), "发现");
    EXPECT_FALSE(screen->webView()->canGoBack());

    ASSERT_TRUE(tester->tap("返回"));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), home);
    // Gone for good: the page stops and empties.
    EXPECT_TRUE(waitFor([&] { return screen->webView()->url() == "about:blank" && !screen->webView()->isLoading(); }));
    // Emptying the page is not recorded: the screen still has the last real address and not
    // about:blank.
    EXPECT_EQ(screen->webUrl(), page("discover.html") + session("?"));

    auto second = open(page("discover.html"));
    // A second history entry makes the difference visible: 返回 would step back in the page here,
    // while 关闭 leaves with one tap.
    ASSERT_TRUE(follow(*second, "#link-2024", page("2024.jhtml")));
    ASSERT_TRUE(tester->tap("关闭"));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), home);
}

TEST_F(VXQWebViewControllerTest, ACoveredPageKeepsItsPageAndHistoryAndItsBarComesBack)
{
    auto screen = open(page("discover.html"));
    ASSERT_TRUE(follow(*screen, "#link-2024", page("2024.jhtml")));
    EXPECT_EQ(screen->progressView()->superview(), navigation->navigationBar());
    // A strip two points high along the bar's lower edge: in a bar 44 high it starts at 42.
    EXPECT_EQ(screen->progressView()->frame(),
              (platform::Rect{0, navigation->navigationBar()->bounds().height() - 2, navigation->navigationBar()->bounds().width(), 2}));

    navigation->pushViewController(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    // The bar is shared by the whole stack, so a covered screen has to take its progress view out
    // or it would lie over the next screen's bar.
    EXPECT_EQ(screen->progressView()->superview(), nullptr);
    navigation->popViewController(false);
    tester->pumpUntilIdle();

    // Coming back starts no load, and the article is still the current page with the first page
    // behind it.
    EXPECT_FALSE(screen->webView()->isLoading());
    EXPECT_EQ(screen->webView()->url(), page("2024.jhtml"));
    EXPECT_TRUE(screen->webView()->canGoBack());
    EXPECT_EQ(screen->progressView()->superview(), navigation->navigationBar());
}

TEST_F(VXQWebViewControllerTest, LandscapeGivesABarAtTheTopItsFullHeightOnlyWhileShown)
{
    using Orientation = Application::InterfaceOrientation;
    // With the status bar hidden the navigation bar moves up to 0, the position this test is
    // about. The layout is forced at once so that the screen opens with the bar already there.
    Application::sharedApplication().setStatusBarHidden(true);
    navigation->view()->setNeedsLayout();
    navigation->view()->layoutIfNeeded();
    auto screen = open(page("discover.html"));
    ASSERT_EQ(screen->navBar(), navigation->navigationBar());
    ASSERT_EQ(screen->navBar()->frame().y(), 0);

    // Upside down is a change of orientation but still portrait, so the height must stay at 44.
    Application::sharedApplication().setStatusBarOrientation(Orientation::PortraitUpsideDown);
    EXPECT_EQ(screen->navBar()->frame().height(), 44);

    navigation->pushViewController(platform::ui::ViewController::make(), false);
    tester->pumpUntilIdle();
    Application::sharedApplication().setStatusBarOrientation(Orientation::LandscapeLeft);
    EXPECT_EQ(screen->navBar()->frame().height(), 44) << "a covered page does not listen";
    // Back to portrait while still covered, so that the turn to landscape below is a real change
    // that the visible screen can notice.
    Application::sharedApplication().setStatusBarOrientation(Orientation::Portrait);
    navigation->popViewController(false);
    tester->pumpUntilIdle();
    // Settles the bar's layout first; a pending layout could otherwise overwrite the height set by
    // the next turn.
    navigation->view()->layoutIfNeeded();

    Application::sharedApplication().setStatusBarOrientation(Orientation::LandscapeRight);
    EXPECT_EQ(screen->navBar()->frame(), (platform::Rect{0, 0, navigation->navigationBar()->frame().width(), 64}));
}

TEST_F(VXQWebViewControllerTest, ThePopButtonSitsAtTheBottomRightAndPops)
{
    auto screen = open(page("discover.html"));
    const auto& button = screen->popButton();
    // In numbers 340, 582, 35, 35: flush with the right edge, with its lower edge at 617, which is
    // 50 above the bottom.
    EXPECT_EQ(button->frame(), (platform::Rect{375 - 35, 667 - 85, 35, 35}));
    EXPECT_EQ(button->superview(), nullptr);
    // The screen makes the button but does not show it. The test adds it, since a tap needs a view
    // in the window.
    screen->view()->addSubview(button);
    ASSERT_TRUE(tester->tap(button));
    tester->pumpUntilIdle();
    EXPECT_EQ(tester->topController(), home);
}

TEST_F(VXQWebViewControllerTest, ATitleThePagesScriptSetsIsTheNavigationTitle)
{
    auto screen = open(page("script-title.html"));
    EXPECT_EQ(screen->title(), "脚本标题");
    EXPECT_EQ(tester->navigationTitle(), "脚本标题");
    // The heading is read from the page itself, to show that the script ran there and that the
    // title is not the only thing it changed.
    EXPECT_EQ(vqtest::textOnPage(*screen->webView(), "#heading"), "脚本标题");
}

// What the parent sees when the page cannot come, and the error view's button bringing it back
// once it can.
TEST_F(VXQWebViewControllerTest, ARefusedConnectionA404AndATimeOutShowTheErrorViewAndReloadBringsThePageBack)
{
    // Each case breaks its page before the screen opens and mends it before the reload. A time-out
    // advance of zero means the failure comes by itself and the clock stays put.
    struct Case {
        const char* name;
        std::string address;
        std::function<void()> breakPage;
        std::function<void()> mendPage;
        double timeoutAdvance;
    };
    const std::string refused = "http://127.0.0.1:" + std::to_string(vqtest::closedPort()) + "/pages/discover.html";
    // The refused connection has nothing to mend, as its port stays closed. The two others mend
    // theirs by clearing the forced reply for the same path.
    const std::vector<Case> cases{
        {"refused connection", refused, [] {}, [] {}, 0},
        {"404", page("discover.html"), [&] { stub().forceReply("/pages/discover.html", forced("<title>没有</title>", 404, "text/html")); },
            [&] { stub().clearForcedReply("/pages/discover.html"); }, 0},
        {"time-out", page("discover.html"),
            [&] {
                vq::server::ForcedReply held;
                held.neverAnswer = true;
                stub().forceReply("/pages/discover.html", held);
            },
            [&] { stub().clearForcedReply("/pages/discover.html"); }, platform::HttpRequest::kDefaultTimeoutSeconds + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakPage();
        auto screen = VXQWebViewController::make();
        screen->setWebUrl(c.address);
        // Not opened through the helper, because the held reply would leave it waiting for an end
        // that comes only when the clock is moved.
        navigation->pushViewController(screen, false);
        tester->pumpUntilIdle();
        if (c.timeoutAdvance > 0) {
            // The clock moves only after the request is logged, so the time-out falls on a load
            // that has really gone out.
            ASSERT_TRUE(waitFor([&] { return stub().requestLog().last("/pages/discover.html").has_value(); }));
            clock->advance(c.timeoutAdvance);
            // On a busy machine the engine's notice that the load started, which sets the page's
            // time limit, can come after its request reached the server: time goes on until the
            // page gives up.
            ASSERT_TRUE(waitFor([&] {
                // Each check of the condition moves the clock a second further, so the wait itself
                // makes the time pass.
                clock->advance(1);
                return !screen->errorView()->isHidden();
            }));
        }
        ASSERT_TRUE(waitFor([&] { return !screen->errorView()->isHidden(); }));
        EXPECT_TRUE(screen->webView()->isHidden());
        EXPECT_TRUE(tester->shows("加载失败了!"));
        EXPECT_TRUE(tester->shows("重新加载"));

        c.mendPage();
        if (c.address == refused) {
            // Still nobody there: the error view stays.
            ASSERT_TRUE(tester->tap("重新加载"));
            EXPECT_TRUE(waitFor([&] { return !screen->errorView()->isHidden(); }));
        } else {
            ASSERT_TRUE(tester->tap("重新加载"));
            // The web view stays hidden until a load finishes, so both conditions together mean
            // the new page is there and at rest.
            ASSERT_TRUE(waitFor([&] { return !screen->webView()->isHidden() && !screen->webView()->isLoading(); }));
            EXPECT_TRUE(screen->errorView()->isHidden());
            EXPECT_EQ(screen->title(), "发现");
            EXPECT_EQ(vqtest::textOnPage(*screen->webView(), "#link-2024 h3"), "春季育儿指南");
        }
        navigation->popViewController(false);
        tester->pumpUntilIdle();
        // The time-out case waits for a logged request to this path; an entry left by the 404 case
        // would satisfy that wait too early.
        stub().requestLog().clear();
    }
}

TEST_F(VXQWebViewControllerTest, ACrashedWebProcessShowsTheErrorViewAndReloadBringsThePageBack)
{
    auto screen = open(page("discover.html"));
    // An empty result would mean that no process was found to kill, and the rest would prove
    // nothing.
    ASSERT_FALSE(vqtest::killWebProcesses().empty());
    ASSERT_TRUE(waitFor([&] { return !screen->errorView()->isHidden(); }));
    EXPECT_TRUE(screen->webView()->isHidden());
    EXPECT_TRUE(tester->shows("重新加载"));

    ASSERT_TRUE(tester->tap("重新加载"));
    ASSERT_TRUE(waitFor([&] { return !screen->webView()->isHidden() && !screen->webView()->isLoading(); }));
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_EQ(screen->title(), "发现");
    // Text read from the page shows that a working web process is behind the view again, which the
    // title alone would not.
    EXPECT_EQ(vqtest::textOnPage(*screen->webView(), "#link-2024 h3"), "春季育儿指南");
}

}

namespace {

// Compares colours with a tolerance of 0.04 per channel, about 10 steps of 255, so small rounding
// in painting does not fail a match. Alpha is not compared.
bool near(const platform::Color& c, const char* hex)
{
    const auto want = platform::Color::hex(hex);
    return std::abs(c.red - want.red) < 0.04 && std::abs(c.green - want.green) < 0.04 && std::abs(c.blue - want.blue) < 0.04;
}

// Dark in all three channels, below about 102 of 255. The pale edge pixels of smoothed letters do
// not count, so the number of ink pixels is an underestimate.
bool isInk(const platform::Color& c) { return c.red < 0.4 && c.green < 0.4 && c.blue < 0.4; }

}

TEST_F(VXQWebViewControllerTest, TheDiscoverSearchFormShowsBelowTheBarAndTakesTheParentsTapAndTyping)
{
    auto screen = open(page("discover.html"));
    auto& webView = *screen->webView();
    // The centre is used in window points here: it is compared with the bar's bottom and, doubled,
    // gives the pixel in the image at scale 2.
    const auto button = platform::testing::pageElementCenter(webView, "#search");
    ASSERT_TRUE(button);
    EXPECT_GT(button->y, barBottom());
    // Where the finger goes, the parent sees the button's green.
    ASSERT_TRUE(waitFor([&] { return near(seen()->pixel(int(button->x * 2), int(button->y * 2)), "#48c7ae"); }));

    ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#q"));
    // Typing goes to the focused element, so the field must have the focus before the text is
    // sent.
    ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.activeElement.id") == "q"; }));
    ASSERT_TRUE(tester->typeInto(screen->webView(), "绘本"));
    // The typed text is added after the 育儿 already in the field and does not replace it.
    ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.getElementById('q').value") == "育儿绘本"; }));

    ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#search"));
    ASSERT_TRUE(waitFor([&] { return screen->title() == "搜索结果" && !webView.isLoading(); }));
    const auto posts = stub().requestLog().entriesFor("/pages/form");
    ASSERT_EQ(posts.size(), 1u);
    // Four characters of three bytes each give twelve encoded bytes, so the typed text reached the
    // server and not just the screen.
    EXPECT_EQ(posts[0].body, "q=%E8%82%B2%E5%84%BF%E7%BB%98%E6%9C%AC");
}

TEST_F(VXQWebViewControllerTest, AnArticlesFirstLineIsPaintedBelowTheBar)
{
    auto screen = open(page("2024.jhtml"));
    // The bar is translucent and the page starts at its lower edge, so a place in the page is this
    // value plus its own offset from the top.
    const double top = barBottom();
    const auto card = box(*screen, "article");
    const auto title = box(*screen, "h1");
    ASSERT_EQ(card.size(), 4u);
    ASSERT_EQ(title.size(), 4u);
    // Twenty points inside the card's left edge, a column that crosses the ground above the card
    // and then the card itself.
    const double column = card[2] + 20;
    // Below the bar the page's ground shows first, then the article's white card at its place.
    ASSERT_TRUE(waitFor([&] {
        const auto image = seen();
        // Both colours have to be found in the same image. Ground two points under the bar shows
        // that the page begins there; white two points inside the card shows that it was not
        // shifted.
        return near(image->pixel(int(column * 2), int((top + 2) * 2)), "#f4f5f7")
            && near(image->pixel(int(column * 2), int((top + card[0] + 2) * 2)), "#ffffff");
    }));
    // The title's ink lies in its line.
    const auto image = seen();
    int ink = 0;
    // Half-point steps match the pixels at scale 2, so each pixel in the title's box is sampled
    // about once.
    for (double y = top + title[0]; y < top + title[1]; y += 0.5)
        for (double x = title[2]; x < title[3]; x += 0.5)
            ink += isInk(image->pixel(int(x * 2), int(y * 2))) ? 1 : 0;
    // More than a few stray dark pixels are asked for, so the text must really be painted in its
    // line and not hidden under the bar.
    EXPECT_GT(ink, 50);
}

TEST_F(VXQWebViewControllerTest, UnderAnOpaqueBarThePageKeepsTheWholeView)
{
    // Set before the screen opens, so its first layout already happens under an opaque bar.
    navigation->navigationBar()->setTranslucent(false);
    auto screen = open(page("2024.jhtml"));
    const auto card = box(*screen, "article");
    ASSERT_EQ(card.size(), 4u);
    // Seen from the web view alone: the card starts at its place in the page, not a bar lower.
    ASSERT_TRUE(waitFor([&] {
        // Only the web view is rendered, so the image starts at the view's own top and no bar
        // height is added. If the page were still pushed down by the bar, this point would miss
        // the card's place.
        const auto image = platform::ViewRenderer::render(*screen->webView(), 2);
        return near(image->pixel(int((card[2] + 20) * 2), int((card[0] + 2) * 2)), "#ffffff");
    }));
}

/*
 * Opens the discover tab on the stub server through the shared fixture, then follows links, forces
 * replies or ends the web processes, and checks three things: what the tab's web view holds, which
 * of the web view and the error view is hidden, and how many requests reached the stub. Request
 * counts are taken before an action and compared afterwards, so loads made while opening do not
 * matter. A forced reply has to be in place before the load it is meant for, because open()
 * already loads the home page. The last test needs no tab and checks the screen registry alone.
 */
#include "contacts/discover/DiscoverDetailViewController.h"
#include "contacts/discover/DiscoverKeys.h"
#include "contacts/discover/DiscoverScreens.h"
#include "contacts/discover/DiscoverViewController.h"
#include "platform/foundation/Log.h"
#include "platform/testing/PageElements.h"
#include "platform/ui/ScreenRegistry.h"
#include "shell/RefreshablePage.h"
#include "tests/contacts/discover/DiscoverFixture.h"
#include "tests/support/DesktopProcess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using vq::DiscoverViewController;

namespace {

using DiscoverPageTest = vqtest::DiscoverTabTest;

TEST_F(DiscoverPageTest, TheHomePageCarriesTheParentAndTheChildAndIsNeverLogged)
{
    // The sink writes into this local vector, so it is taken off again before the vector goes out
    // of scope. It stays in place just for open(), so the lines checked at the end are those
    // logged while the home page loads.
    std::vector<std::string> logged;
    platform::Log::setSink([&](const std::string& line) { logged.push_back(line); });
    auto screen = open();
    platform::Log::setSink({});
    EXPECT_EQ(screen->webView()->url(), screen->urlString());
    EXPECT_TRUE(screen->isSussece());
    const auto sent = stub().requestLog().last("/pages/discover");
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->queryValue("studentName"), "李小明");
    EXPECT_EQ(sent->queryValue("parentName"), "王芳");
    EXPECT_EQ(sent->queryValue("access_token"), kToken);
    // An address the parent does not have is still sent, as the literal text "(null)"; leaving the
    // parameter out would fail here.
    EXPECT_EQ(sent->queryValue("parentAddress"), "(null)");
    // The exact count catches a parameter added or dropped even though the lines above name just a
    // few of them.
    EXPECT_EQ(sent->query.size(), 16u);
    // The page as the parent reads it: the articles, and none of the family's details.
    EXPECT_EQ(vqtest::textOnPage(*screen->webView(), "#article-3101 h3"), "春季幼儿护理小贴士");
    const auto shown = platform::testing::pageAnswer(*screen->webView(), "document.body.innerText");
    for (const char* key : {"parentName", "studentName", "parentPhone", "parentBirthday", "studentBirthday", "access_token"}) {
        // An absent parameter becomes an empty string, and find("") returns 0, which would be
        // reported as a detail on the page. The assertion names the missing key instead.
        const auto value = sent->queryValue(key).value_or("");
        ASSERT_FALSE(value.empty()) << key;
        EXPECT_EQ(shown.find(value), std::string::npos) << key << " is on the page";
    }
    for (const auto& line : logged)
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
}

TEST_F(DiscoverPageTest, ALinkOpensTheArticlePageAndTheDiscoverPageStaysHome)
{
    auto screen = open();
    auto article = follow(*screen, "#article-3101");
    ASSERT_TRUE(article);
    EXPECT_EQ(tester->topScreenName(), "DiscoverDetailViewController");
    EXPECT_EQ(article->urlString(), page("articles/3101.jhtml"));
    EXPECT_EQ(article->title(), "春季幼儿护理小贴士");
    EXPECT_EQ(tester->navigationTitle(), "春季幼儿护理小贴士");
    EXPECT_FALSE(article->disCoverBtn()->isHidden());
    // The address alone could match while a load is still under way, so the wait also needs the
    // web view to be idle.
    EXPECT_TRUE(waitFor([&] { return screen->webView()->url() == screen->urlString() && !screen->webView()->isLoading(); }))
        << "the tab's page stays home";
    // An article link leaves this flag down; the followed page in the next test raises it.
    EXPECT_FALSE(screen->isGoInAttentionWeb());
}

TEST_F(DiscoverPageTest, AFollowedPageBlanksTheTabWhenLeftAndReloadsItOnReturn)
{
    auto screen = open();
    const auto before = requestsFor("/pages/discover");
    auto article = follow(*screen, "a[href=\"newmyattention/list\"]");
    ASSERT_TRUE(article);
    EXPECT_TRUE(screen->isGoInAttentionWeb());
    // Leaving for a followed page replaces the tab's own page with about:blank, which is why the
    // return has to load the home address again and the request count must grow.
    EXPECT_TRUE(waitFor([&] { return screen->webView()->url() == "about:blank" && !screen->webView()->isLoading(); }));
    tab->popViewController(false);
    EXPECT_TRUE(waitFor([&] { return screen->webView()->url() == screen->urlString() && !screen->webView()->isLoading(); }));
    EXPECT_FALSE(screen->isGoInAttentionWeb());
    EXPECT_GT(requestsFor("/pages/discover"), before);

    // "attention=yes" in the query alone is no followed page.
    platform::HttpRequest request;
    // The navigation question is put straight to the screen, without a load. The path here is
    // plain "list", and the flag must stay down although the query mentions attention.
    request.url = page("list?attention=yes");
    EXPECT_TRUE(screen->webViewShouldStartLoad(*screen->webView(), request, platform::ui::WebNavigationType::Other));
    EXPECT_FALSE(screen->isGoInAttentionWeb());
}

TEST_F(DiscoverPageTest, PullDownAndARetapOfTheTabReloadTheHomeAddress)
{
    auto screen = open();
    const auto before = requestsFor("/pages/discover");
    ASSERT_TRUE(tester->pullDown(screen->pageScrollView()));
    settle(*screen->webView());
    const auto pulled = requestsFor("/pages/discover");
    // Exactly one more request: a pull that loaded twice would give before + 2. This count then
    // becomes the base for the refresh below.
    EXPECT_EQ(pulled, before + 1);
    EXPECT_FALSE(screen->refreshHeader()->isRefreshing());
    EXPECT_EQ(screen->webView()->url(), screen->urlString());

    // Calling through the RefreshablePage base makes the test fail as well if the screen stops
    // deriving from it, since the cast then gives null.
    auto refreshable = std::dynamic_pointer_cast<vq::RefreshablePage>(screen);
    ASSERT_TRUE(refreshable);
    refreshable->refresh();
    settle(*screen->webView());
    EXPECT_EQ(requestsFor("/pages/discover"), pulled + 1);
    EXPECT_EQ(screen->webView()->url(), screen->urlString());
}

TEST_F(DiscoverPageTest, BeforeTheFirstPageAFailureShowsTheErrorViewAfterItThePageStays)
{
    // The failure is set before open(), so the very first load gets the 500 and there is no
    // earlier page to keep.
    stub().forceReply("/pages/discover", forced("<html><title>oops</title></html>", 500, "text/html"));
    auto screen = open();
    EXPECT_FALSE(screen->isSussece());
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->webView()->isHidden());
    EXPECT_TRUE(tester->shows("网络不给力哦!"));

    // Cleared before the tap, or the reload would be answered with the same 500.
    stub().clearForcedReply("/pages/discover");
    ASSERT_TRUE(tester->tap("重新加载"));
    settle(*screen->webView());
    EXPECT_TRUE(screen->isSussece());
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_FALSE(screen->webView()->isHidden());

    // The same 500 as at the start, but now a page has been shown, so the web view stays and the
    // error view remains hidden.
    stub().forceReply("/pages/discover", forced("<html><title>oops</title></html>", 500, "text/html"));
    screen->refresh();
    settle(*screen->webView());
    EXPECT_TRUE(screen->errorView()->isHidden());
    EXPECT_FALSE(screen->webView()->isHidden());

    // A cancelled load is handed directly to the failure handler, as no reply of the stub stands
    // for one.
    platform::ui::WebError cancelled;
    cancelled.code = platform::ui::WebError::kCancelled;
    screen->webViewDidFailLoad(*screen->webView(), cancelled);
    EXPECT_TRUE(screen->errorView()->isHidden());
}

TEST_F(DiscoverPageTest, OfflineAtTheStartShowsTheErrorView)
{
    setReachable(false);
    // Both conditions are set before the tab opens; the 503 means that a request sent in spite of
    // being offline brings no page either.
    stub().forceReply("/pages/discover", forced("", 503, "text/html"));
    auto screen = open();
    EXPECT_FALSE(screen->errorView()->isHidden());
    EXPECT_TRUE(screen->webView()->isHidden());
}

// However the page's link is made, the article is fetched once: by the article screen, not also
// by the tab's own page.
TEST_F(DiscoverPageTest, ATappedLinkIsFetchedOnceByTheArticleScreenWhateverItsTarget)
{
    // The two rounds differ in the link's target alone: none, then a new window.
    for (const std::string target : {"", "target=_blank"}) {
        SCOPED_TRACE(target);
        // The relative link resolves under /pages/, giving the /pages/articles/3101.jhtml counted
        // below.
        stub().forceReply("/pages/discover", forced("<html><title>发现</title><a id=go href=\"articles/3101.jhtml\" " + target
                                                        + " style=\"display:block;height:120px\">春季</a></html>", 200, "text/html"));
        auto screen = open();
        // Taken anew in each round, so the fetch made by the first round is not counted in the
        // second.
        const auto before = requestsFor("/pages/articles/3101.jhtml");
        auto article = follow(*screen, "#go");
        ASSERT_TRUE(article);
        EXPECT_EQ(article->webView()->url(), page("articles/3101.jhtml"));
        // The tab has to be idle before the count is read; otherwise a second fetch by its own
        // page could arrive too late to be noticed.
        EXPECT_TRUE(waitFor([&] { return !screen->webView()->isLoading(); }));
        EXPECT_EQ(screen->webView()->url(), screen->urlString());
        EXPECT_EQ(requestsFor("/pages/articles/3101.jhtml"), before + 1);
    }
}

// A tab whose web process ended shows the error view, not a blank page, and its reload brings the
// page back.
TEST_F(DiscoverPageTest, AfterItsWebProcessEndsTheTabShowsTheErrorViewAndItsReload)
{
    auto screen = open();
    // A page must have been shown first. A failed load would then leave it in place, whereas the
    // end of the process must bring up the error view all the same.
    ASSERT_TRUE(screen->isSussece());
    ASSERT_FALSE(vqtest::killWebProcesses().empty());
    ASSERT_TRUE(waitFor([&] { return !screen->errorView()->isHidden(); }));
    EXPECT_TRUE(screen->webView()->isHidden());
    EXPECT_TRUE(tester->shows("重新加载"));

    ASSERT_TRUE(tester->tap("重新加载"));
    settle(*screen->webView());
    EXPECT_TRUE(waitFor([&] { return screen->isSussece() && screen->errorView()->isHidden(); }));
    EXPECT_FALSE(screen->webView()->isHidden());
    EXPECT_EQ(vqtest::textOnPage(*screen->webView(), "#article-3101 h3"), "春季幼儿护理小贴士");
}

TEST(DiscoverScreens, TheScreensAreRegisteredUnderTheirClassNames)
{
    auto& registry = platform::ui::ScreenRegistry::shared();
    // The registry is shared by the whole process, so it is emptied before registering, to keep
    // earlier entries from answering, and again at the end.
    registry.clear();
    vq::registerDiscoverScreens();
    for (const platform::ui::ScreenKey key : {vq::kScreenDiscover, vq::kScreenDiscoverDetail, vq::kScreenConllectionDetail,
                             vq::kScreenCollection}) {
        const auto screen = registry.instantiateInitialViewController(key);
        ASSERT_TRUE(screen) << key.name();
        EXPECT_EQ(screen->className(), key.name());
    }
    registry.clear();
}

}

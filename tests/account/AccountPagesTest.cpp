/*
 * Drives the growth archive and member pages of the mine tab through a real web view, with taps
 * and keys sent through the window and a test server answering. A test opens a screen through the
 * fixture, acts on the page, then checks the page's text, the native titles and alerts, or the
 * server's request log. Page work runs asynchronously, so steps wait on a condition by running the
 * loop instead of checking at once. Session, server and navigation come from the base fixture; the
 * log sink and the photo album are process-wide and are reset after each test.
 */
#include "account/ChildPageViewController.h"
#include "account/Keys.h"
#include "account/MemberBusinessViewController.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/CommonBusiness.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/devices/PhotoLibrary.h"
#include "platform/display/InputTranslator.h"
#include "platform/net/HttpSessionManager.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "tests/account/MineTabFixture.h"
#include "tests/support/BrowserDisplay.h"
#include "tests/support/PageFingers.h"
#include "kit/QXPhotoBrowser.h"
#include "kit/QXPhotoToolbar.h"
#include "kit/SavedPhotosAlbum.h"

using platform::Json;

namespace {

// The pages of the mine tab, in the browser engine on a private display.
class AccountPages : public vqtest::MineTabTest {
protected:
    // The base fixture is set up first. A failed assertion here keeps the test body from running
    // without a browser display.
    void SetUp() override
    {
        MineTabTest::SetUp();
        ASSERT_TRUE(vqtest::useBrowserDisplay());
    }

    // Sinks set by the tests write into a vector local to the test body, which no longer exists
    // here, so the sink goes before the base teardown can log through it.
    void TearDown() override
    {
        platform::Log::setSink({});
        vq::SavedPhotosAlbum::setLibrary(nullptr);
        MineTabTest::TearDown();
    }

    // Runs the loop until the condition holds (bounded), then lets animations end.
    bool waitFor(const std::function<bool()>& condition)
    {
        // The result is kept from before the pumping, so it tells whether the condition was
        // reached, not whether it still holds afterwards.
        const bool reached = loop().runUntil(condition);
        tester->pumpUntilIdle();
        return reached;
    }

    // Taps the page's element through the window and waits for the page whose address holds
    // `part` to have loaded.
    template <class Page>
    bool follow(Page& page, const std::string& selector, const std::string& part)
    {
        if (!vqtest::tapOnPage(*tester, *page.webView(), selector))
            return false;
        // Both halves are needed: right after the tap the old page is still there and not loading,
        // and the new address may show before its page has finished loading.
        return waitFor([&] { return page.webView()->url().find(part) != std::string::npos && !page.webView()->isLoading(); });
    }

    // The member page's order confirmed with the parent's password typed through the window and
    // its button pressed; returns once the page has handed its call to the client (a click
    // listener the test adds runs after the page's own).
    void pressOrder(vq::MemberBusinessViewController& page)
    {
        auto& webView = *page.webView();
        // A second press on the same page finds the password still in the field; typing it again
        // would make it 123456123456, and the wait for the value would never be met.
        if (platform::testing::pageAnswer(webView, "document.getElementById('password').value").empty()) {
            ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#password"));
            // The tap reaches the page asynchronously, so the keys wait until the field has the
            // focus.
            ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.activeElement.id") == "password"; }));
            platform::display::InputTranslator keyboard(std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
            keyboard.text("123456");
            ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.getElementById('password').value") == "123456"; }));
        }
        // The counter lives on the page's window object and the listener is added once, so a
        // second call on the same page does not count each click twice.
        platform::testing::pageAnswer(webView, "window.orderPresses = window.orderPresses || 0; if (!window.orderCounted) { window.orderCounted = true; "
                               "document.getElementById('order').addEventListener('click', function () { window.orderPresses++; }); }");
        // Comparing with the earlier count works for repeated presses: the first goes from 0 to 1,
        // the next from 1 to 2.
        const std::string before = platform::testing::pageAnswer(webView, "String(window.orderPresses)");
        ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#order"));
        ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "String(window.orderPresses)") != before; }));
    }

    // Shows the mine tab, makes the screen from its registry key as the application's
    // storyboard-like lookup does, pushes it without animation and returns once its first page has
    // loaded.
    template <class Page>
    std::shared_ptr<Page> openPage(platform::ui::ScreenKey key)
    {
        open();
        auto page = std::dynamic_pointer_cast<Page>(platform::ui::ScreenRegistry::shared().instantiateInitialViewController(key));
        mine->navigationController()->pushViewController(page, false);
        tester->pumpUntilIdle();
        waitForPage(*page);
        return page;
    }

    // A load that never ends is recorded as a failure, but the test goes on, since this is an
    // expectation and not an assertion.
    template <class Page>
    void waitForPage(Page& page)
    {
        EXPECT_TRUE(loop().runUntil([&] { return !page.webView()->isLoading(); }));
        tester->pumpUntilIdle();
    }

    // Returns the value still encoded, so callers can check the encoding itself. "<missing>" tells
    // an absent key from one with an empty value.
    static std::string queryOf(const std::string& address, const std::string& key)
    {
        const auto at = address.find(key + "=");
        if (at == std::string::npos)
            return "<missing>";
        const auto start = at + key.size() + 1;
        // For the last key there is no further '&': find gives npos, the length becomes huge, and
        // substr stops at the end of the string.
        return address.substr(start, address.find('&', start) - start);
    }
};

}

// Checks the address as a string, without opening the page. The values hold a space, '&', '=' and
// Chinese characters, each of which must be percent-encoded to stay inside its own parameter.
TEST_F(AccountPages, TheGrowthArchiveAddressCarriesTheSixteenValuesEachEncoded)
{
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    session.updateUserInfo(Json{{"parent_id", "p&1"}, {"parent_display_name", "王 芳"}, {"phone", "13800000000"},
        {"students", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"class_name", "小一班&大二班"},
                                      {"school_id", "s=1"}}})}});
    const std::string address = vq::ChildPageViewController::growthArchiveAddress();
    const std::string base = *vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs()->parent_czda_endpoint;
    // A reverse search limited to position 0 is a starts-with test, which also fixes parentId as
    // the first parameter.
    EXPECT_EQ(address.rfind(base + "?parentId=", 0), 0u);
    struct Case {
        const char* key;
        const char* value;
    };
    // Fields left out of the user info above, such as the class id and the birthdays, are expected
    // as the literal text (null), not as empty values or missing keys.
    const std::vector<Case> cases{
        {"parentId", "p%261"},
        {"outerPersonId", "10001"},
        {"parentName", "%E7%8E%8B%20%E8%8A%B3"},
        {"outerToken", "mine-token"},
        {"studentId", "20001"},
        {"studentName", "%E6%9D%8E%E5%B0%8F%E6%98%8E"},
        {"schoolId", "s%3D1"},
        {"classId", "(null)"},
        {"className", "%E5%B0%8F%E4%B8%80%E7%8F%AD%26%E5%A4%A7%E4%BA%8C%E7%8F%AD"},
        {"parentBirthday", "(null)"},
        {"parentGender", "(null)"},
        {"parentPhone", "13800000000"},
        {"parentAddress", "(null)"},
        {"studentAvatar", "(null)"},
        {"studentBirthday", "(null)"},
        {"studentGender", "(null)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(queryOf(address, c.key), c.value) << c.key;
    // Sixteen parameters need fifteen separators. The raw ampersands in the parent id and the
    // class name would make it seventeen if they were not turned into %26.
    EXPECT_EQ(std::count(address.begin(), address.end(), '&'), 15) << "an ampersand in a value does not split the query";
}

// Two messages share service type 5 and differ in the second value. Opening the archive must
// remove the one with "1" and leave the one with "2".
TEST_F(AccountPages, OpeningTheArchiveDeletesItsMessagesAndNeverLogsTheAddress)
{
    std::vector<std::string> lines;
    // The sink is in place before the page opens, so lines written while the address is built and
    // loaded are caught as well.
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    storeMessage("5", "1", "m1");
    storeMessage("5", "2", "m2");
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("5", std::string("1")).empty());
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("5", std::string("2")).size(), 1u);
    EXPECT_EQ(page->title(), "成长档案") << "the page's own title";
    // The token is one of the address's parameters, so a logged address would show up as a line
    // holding it.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("mine-token"), std::string::npos) << line;
}

// The archive registers no native handler, and its page asks for none: opening it leaves no word
// of a call nobody heard.
TEST_F(AccountPages, TheArchivePageCallsNoNativeHandler)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    // A round trip to the page: whatever it sent while it loaded has been taken by now.
    EXPECT_EQ(platform::testing::pageAnswer(*page->webView(), "document.title"), "成长档案");
    tester->pumpUntilIdle();
    for (const auto& line : lines)
        EXPECT_EQ(line.find("handler nobody registered"), std::string::npos) << line;
}

// With a session the server has ended, the archive tells the parent to sign in again: the
// server's page shows, not an error view that blames the network or asks to try later.
TEST_F(AccountPages, AnArchiveOpenedAfterTheSessionEndedSaysToSignInAgain)
{
    // The session is ended before the screen opens, so the archive's very first load already meets
    // the refusal.
    stub().accessTokens().endSession("mine-token", "10100002");
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    // The native error view and its two texts must stay away while the web view shows; the wording
    // checked below is read from the page itself.
    EXPECT_TRUE(page->errorView()->isHidden());
    EXPECT_FALSE(page->webView()->isHidden());
    EXPECT_FALSE(tester->shows("加载失败了!"));
    EXPECT_FALSE(tester->shows("网络不给力哦!"));
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "p"), "登录已失效，请重新登录");
    EXPECT_EQ(page->title(), "登录已失效");
}

// Escape on the template's question keeps the parent on the template: leaving throws the edits
// away, so only a tap on 残忍离开 leaves.
TEST_F(AccountPages, EscapeOnTheTemplatesQuestionStaysOnTheTemplate)
{
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    ASSERT_TRUE(follow(*page, "#make-template", "pqz_templatepage.html?intercept=true"));
    page->gobackWebview();
    tester->pumpUntilIdle();
    // The controller itself is fetched, because the Escape key has to be handed to it directly.
    auto alert = std::dynamic_pointer_cast<platform::ui::AlertController>(tester->window().topPresentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), std::optional<std::string>("你确定要离开当前模板吗？\n编辑内容将不被保存哦"));
    // True means the alert took the key. The checks below then cover the alert being gone, the
    // address, the page's content and the native screen.
    EXPECT_TRUE(alert->keyDown({platform::ui::KeyPress::kEscape, 0}));
    settle();
    EXPECT_FALSE(tester->alert());
    EXPECT_NE(page->webView()->url().find("pqz_templatepage.html"), std::string::npos);
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "h1"), "成长模板") << "the template page still shows";
    EXPECT_EQ(tester->topScreenName(), "ChildPageViewController");
}

// Walks through the three outcomes of going back: staying on the template, returning one page to
// the archive, and leaving the screen when the first page is reached.
TEST_F(AccountPages, BackOnTheTemplatePageAsksBeforeLeaving)
{
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    ASSERT_TRUE(follow(*page, "#make-template", "pqz_templatepage.html?intercept=true"));
    EXPECT_EQ(page->title(), "成长模板");
    EXPECT_EQ(tester->navigationTitle(), "成长模板");

    page->gobackWebview();
    tester->pumpUntilIdle();
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "你确定要离开当前模板吗？\n编辑内容将不被保存哦");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"残忍离开", "继续留下"}));
    ASSERT_TRUE(tester->tapAlertButton("继续留下"));
    settle();
    EXPECT_NE(page->webView()->url().find("pqz_templatepage.html"), std::string::npos);
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "h1"), "成长模板") << "the template page still shows";

    page->gobackWebview();
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tapAlertButton("残忍离开"));
    // Waiting for the address to change and for loading to end keeps the title check below from
    // reading the template's title.
    ASSERT_TRUE(waitFor([&] { return page->webView()->url().find("pqz_templatepage.html") == std::string::npos && !page->webView()->isLoading(); }));
    settle();
    EXPECT_EQ(page->title(), "成长档案");
    EXPECT_EQ(tester->topScreenName(), "ChildPageViewController") << "one page back, not out of the screen";

    page->gobackWebview();
    settle();
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(tester->topScreenName(), "MineViewController") << "on the first page back pops";
    // The local pointer keeps the screen alive after the pop, which is what lets the test see its
    // web view go to about:blank.
    EXPECT_TRUE(waitFor([&] { return page->webView()->url() == "about:blank" && !page->webView()->isLoading(); }))
        << "the page empties once the screen has gone";
}

// Imitates an input method: two interim compositions, then the final text. The field must end up
// with the final text alone, so interim text left behind would fail the test.
TEST_F(AccountPages, ChineseTypedIntoTheTemplatesFieldArrivesInThePage)
{
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    ASSERT_TRUE(follow(*page, "#make-template", "pqz_templatepage.html?intercept=true"));
    auto& webView = *page->webView();
    ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#template-title"));
    ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.activeElement.id") == "template-title"; }));

    platform::display::InputTranslator keyboard(std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
    // These two calls are text still being composed; only the call to text() commits.
    keyboard.composition("di");
    keyboard.composition("第十");
    keyboard.text("第十二周");
    EXPECT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.getElementById('template-title').value") == "第十二周"; }));
}

TEST_F(AccountPages, ATemplateSavedOnThePageShowsInTheChildsArchive)
{
    auto page = openPage<vq::ChildPageViewController>(vq::kScreenChildPage);
    ASSERT_TRUE(page);
    ASSERT_TRUE(follow(*page, "#make-template", "pqz_templatepage.html?intercept=true"));
    auto& webView = *page->webView();
    platform::display::InputTranslator keyboard(std::static_pointer_cast<platform::ui::Window>(tester->window().shared_from_this()));
    // Reading the value back before returning makes sure the first field has received its text
    // before the focus moves to the second.
    const auto typeInto = [&](const std::string& field, const std::string& text) {
        ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#" + field));
        ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.activeElement.id") == field; }));
        keyboard.text(text);
        ASSERT_TRUE(waitFor([&] { return platform::testing::pageAnswer(webView, "document.getElementById('" + field + "').value") == text; }));
    };
    typeInto("template-title", "第十三周🍂");
    // The markup is typed on purpose: if the archive took it as HTML, the tags would vanish from
    // the text read back at the end.
    typeInto("template-story", "自己穿鞋了😀 <b>真棒</b>");

    ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "#template-save"));
    // The title is the sign that the save went through. The link to the archive is on the page
    // that follows, so it cannot be tapped earlier.
    ASSERT_TRUE(waitFor([&] { return page->title() == "模板已保存" && !webView.isLoading(); }));
    ASSERT_TRUE(vqtest::tapOnPage(*tester, webView, "a[href*=growth_archive]"));
    ASSERT_TRUE(waitFor([&] { return page->title() == "成长档案" && !webView.isLoading(); }));
    EXPECT_EQ(vqtest::textOnPage(webView, ".story h3"), "第十三周🍂") << "the saved template is in the archive";
    EXPECT_EQ(vqtest::textOnPage(webView, ".story p"), "自己穿鞋了😀 <b>真棒</b>") << "as typed, shown as text";
}

// The same button is pressed twice: once while the page's host is the configured one, and once
// after the configuration names another host. Only the first press may be answered and lead to a
// rights request.
TEST_F(AccountPages, TheMemberPagesButtonReachesTheOrderHandlerOfItsOwnHostOnly)
{
    auto page = openPage<vq::MemberBusinessViewController>(vq::kScreenMemberBusiness);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "会员业务");
    EXPECT_NE(page->webView()->url().find("?current_user_id=10001"), std::string::npos);
    const auto rightsAsked = [&] { return server->requestLog().entriesFor(vq::kPathDynamicConfigInfo).size(); };
    // Counted after the page has opened, so requests made on the way here do not matter.
    const auto before = rightsAsked();

    pressOrder(*page);
    ASSERT_TRUE(waitFor([&] { return vqtest::textOnPage(*page->webView(), "#answer") == "已收到开通申请，会员权益稍后更新"; }));
    // Beside the button, in sight without scrolling.
    EXPECT_EQ(platform::testing::pageAnswer(*page->webView(), "(function () { var b = document.getElementById('order').getBoundingClientRect();"
        " var a = document.getElementById('answer').getBoundingClientRect();"
        " return a.left >= b.right && a.top < b.bottom && a.bottom > b.top && a.bottom <= window.innerHeight ? 'beside' : 'apart'; })()"),
        "beside");
    // The answer on the page does not prove that the rights request has reached the server, so
    // that is waited for on its own.
    ASSERT_TRUE(loop().runUntil([&] { return rightsAsked() > before; }));

    // The same call from a page of another host is not heard: the page gets no answer.
    vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"package_payment_endpoint", "https://pay.example.com/member"}}}});
    // The loaded page stays where it was while the configured endpoint moved, so its host is now
    // the foreign one. The earlier answer is wiped, or it would pass for a new one.
    platform::testing::pageAnswer(*page->webView(), "document.getElementById('answer').textContent = ''");
    pressOrder(*page);
    tester->pumpUntilIdle();
    EXPECT_EQ(vqtest::textOnPage(*page->webView(), "#answer"), "");
    // Still one more than at the start: the first press accounts for it and the second added
    // nothing.
    EXPECT_EQ(rightsAsked(), before + 1);
}

// A page calling the order handler in a loop costs one rights request while that one is out;
// once it is answered, the next call asks again.
TEST_F(AccountPages, OrderCallsInALoopShareTheRightsRequestOut)
{
    auto page = openPage<vq::MemberBusinessViewController>(vq::kScreenMemberBusiness);
    ASSERT_TRUE(page);
    auto& webView = *page->webView();
    const auto rightsAsked = [&] { return server->requestLog().entriesFor(vq::kPathDynamicConfigInfo).size(); };
    const auto before = rightsAsked();
    // With no reply to the first request, it is still out while all forty calls arrive, which is
    // the situation under test.
    vq::server::ForcedReply held;
    held.neverAnswer = true;
    stub().forceReply(vq::kPathDynamicConfigInfo, held);
    // The held request stays out however slowly the page's calls come (the fixture restores the limit).
    platform::HttpSessionManager::setDefaultTimeoutInterval(platform::RunLoop::kHangGuardSeconds);

    // Each call passes a callback that counts its reply, so the test can tell that calls sharing a
    // request are answered too, without waiting for that request.
    platform::testing::pageAnswer(webView, "window.answered = 0; for (var i = 0; i < 40; i++)"
        " WebViewJavascriptBridge.callHandler('memberBusinessOrder', {}, function () { window.answered++; }); 'called'");
    // Not until idle: the request held out is work outstanding.
    ASSERT_TRUE(loop().runUntil([&] { return platform::testing::pageAnswer(webView, "String(window.answered)") == "40"; }))
        << "every call is answered";
    ASSERT_TRUE(loop().runUntil([&] { return rightsAsked() > before; }));
    // Checked once all forty calls have been answered, so a request started for any later call
    // would make the count too high.
    EXPECT_EQ(rightsAsked(), before + 1);

    // Answered: a later call asks again, once.
    stub().clearForcedReply(vq::kPathDynamicConfigInfo);
    // A call made while the first request still counts as out starts nothing, so one call might be
    // lost. The page therefore calls again, for up to 900 rounds, until the second request shows
    // in the log.
    for (int call = 0; call < 900 && rightsAsked() < before + 2; ++call) {
        platform::testing::pageAnswer(webView, "WebViewJavascriptBridge.callHandler('memberBusinessOrder', {}); 'called'");
        loop().runUntil([&] { return rightsAsked() >= before + 2; }, 0.2);
    }
    // The loop can also end by running out of rounds; this makes that a failure before the exact
    // count is compared.
    ASSERT_TRUE(loop().runUntil([&] { return rightsAsked() >= before + 2; }));
    EXPECT_EQ(rightsAsked(), before + 2) << "one request for the forty calls, one after it was answered";
}

// Membership taken on the member page opens saving a class-circle photo: before it the browser's
// save button answers with the plan's prompt, after it the photo goes into the album.
TEST_F(AccountPages, TakingMembershipOnTheMemberPageOpensSavingAClassCirclePhoto)
{
    // Photos are saved into a folder under the test's own root, where they can be counted, and
    // teardown removes this library again.
    auto album = std::make_shared<platform::PhotoLibrary>(root / "Album");
    vq::SavedPhotosAlbum::setLibrary(album);
    bool fetched = false;
    vq::CommonBusiness::getRMConfigFromServer([&](vq::RightManagement&) { fetched = true; }, nullptr);
    // The rights have to be in before the first save, as they are what puts the membership prompt
    // in its way. No failure handler is given, so a failed fetch shows up as this wait not being
    // met.
    ASSERT_TRUE(loop().runUntil([&] { return fetched; }));
    auto page = openPage<vq::MemberBusinessViewController>(vq::kScreenMemberBusiness);
    ASSERT_TRUE(page);
    // A photo of the class circle opened from its thumbnail in the photo browser, its save button tapped.
    const auto tapSave = [&] {
        auto thumbnail = platform::ui::ImageView::make(platform::Rect{10, 100, 80, 80});
        thumbnail->setImage(platform::Image::solid(platform::Color::rgb(0.2, 0.4, 0.6), {80, 80}));
        page->view()->addSubview(thumbnail);
        auto photo = vq::QXPhoto::make();
        photo->setSrcImageView(thumbnail);
        photo->setLabel("1");
        auto browser = vq::QXPhotoBrowser::make();
        browser->setPhotos({photo});
        browser->show();
        tester->advance(0.5);
        EXPECT_TRUE(tester->tap(browser->toolbar()->saveImageBtn()));
        tester->pumpUntilIdle();
        return browser;
    };
    // Takes the browser off the screen by hand and lets time pass, so that nothing of it is left
    // over for the next step.
    const auto close = [&](const std::shared_ptr<vq::QXPhotoBrowser>& browser) {
        browser->view()->removeFromSuperview();
        browser->removeFromParent();
        tester->advance(3);
    };

    auto browser = tapSave();
    const auto prompt = tester->alert();
    ASSERT_TRUE(prompt) << "saving is behind membership";
    EXPECT_EQ(prompt->message, "开通会员后可保存图片");
    ASSERT_TRUE(tester->tapAlertButton("好的"));
    // The prompt has to replace the save, not merely accompany it.
    EXPECT_TRUE(album->assets().empty());
    close(browser);

    pressOrder(*page);
    ASSERT_TRUE(waitFor([&] { return vqtest::textOnPage(*page->webView(), "#answer") == "已收到开通申请，会员权益稍后更新"; }));
    // The page's answer comes before the new rights do. Saving is open once the save-picture entry
    // exists and carries no strategy; the parents are checked first because each may be absent.
    ASSERT_TRUE(loop().runUntil([] {
        const auto tree = vq::RightManagement::sharedRightManagement().moduleControl();
        return tree && tree->class_monments && tree->class_monments->highlight_save_picture
            && !tree->class_monments->highlight_save_picture->strategy;
    })) << "the rights the client asked for after the order open saving";

    browser = tapSave();
    EXPECT_FALSE(tester->alert());
    // The saved notice is awaited before counting. Exactly one asset then shows that the second
    // tap stored the photo and the first stored nothing.
    ASSERT_TRUE(loop().runUntil([&] { return tester->shows(vq::QXPhotoToolbar::kSavedText); }));
    EXPECT_EQ(album->assets().size(), 1u);
    close(browser);
}

// Following a link first gives the web view a history. The close item must leave the screen even
// so, where going back on the archive would only return one page.
TEST_F(AccountPages, TheMemberPagesCloseItemLeavesEvenWithHistory)
{
    auto page = openPage<vq::MemberBusinessViewController>(vq::kScreenMemberBusiness);
    ASSERT_TRUE(page);
    ASSERT_TRUE(follow(*page, "#link-demo", "/pages/demo.html"));
    ASSERT_TRUE(page->webView()->canGoBack());
    ASSERT_TRUE(tester->tap("关闭"));
    settle();
    EXPECT_EQ(tester->topScreenName(), "MineViewController");
}

#include "account/ChildPageViewController.h"
#include "account/MemberBusinessViewController.h"
#include "core/config/EnvironmentConfigModel.h"
#include "core/net/RequestEnvironment.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/Log.h"
#include "platform/ui/WebEngineHeadless.h"
#include "tests/account/MineTabFixture.h"

using platform::Json;

namespace {

class AccountPages : public vqtest::MineTabTest {
protected:
    void TearDown() override
    {
        platform::Log::setSink({});
        MineTabTest::TearDown();
    }

    static platform::ui::WebEngineHeadless& engine(platform::ui::WebView& webView)
    {
        return static_cast<platform::ui::WebEngineHeadless&>(webView.engine());
    }

    template <class Page>
    std::shared_ptr<Page> openPage(const char* name)
    {
        open();
        auto page = std::dynamic_pointer_cast<Page>(platform::ui::ScreenRegistry::shared().instantiateInitialViewController(name));
        mine->navigationController()->pushViewController(page, false);
        tester->pumpUntilIdle();
        waitForPage(*page);
        return page;
    }

    template <class Page>
    void waitForPage(Page& page)
    {
        EXPECT_TRUE(loop().runUntil([&] { return !page.webView()->isLoading(); }));
        tester->pumpUntilIdle();
    }

    static std::string queryOf(const std::string& address, const std::string& key)
    {
        const auto at = address.find(key + "=");
        if (at == std::string::npos)
            return "<missing>";
        const auto start = at + key.size() + 1;
        return address.substr(start, address.find('&', start) - start);
    }
};

}

TEST_F(AccountPages, TheGrowthArchiveAddressCarriesTheSixteenValuesEachEncoded)
{
    auto& session = vq::ParentInfoCenter::sharedParentInfoCenter();
    session.updateUserInfo(Json{{"parent_id", "p&1"}, {"parent_display_name", "王 芳"}, {"phone", "13800000000"},
        {"students", Json::array({Json{{"user_id", "20001"}, {"user_display_name", "李小明"}, {"class_name", "小一班&大二班"},
                                      {"school_id", "s=1"}}})}});
    const std::string address = vq::ChildPageViewController::growthArchiveAddress();
    const std::string base = *vq::EnvironmentConfigModel::sharedEnvironmentConfigModel().env_configs()->parent_czda_endpoint;
    EXPECT_EQ(address.rfind(base + "?parentId=", 0), 0u);
    struct Case {
        const char* key;
        const char* value;
    };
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
    EXPECT_EQ(std::count(address.begin(), address.end(), '&'), 15) << "an ampersand in a value does not split the query";
}

TEST_F(AccountPages, OpeningTheArchiveDeletesItsMessagesAndNeverLogsTheAddress)
{
    std::vector<std::string> lines;
    platform::Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    storeMessage("5", "1", "m1");
    storeMessage("5", "2", "m2");
    auto page = openPage<vq::ChildPageViewController>("ChildPageViewController");
    ASSERT_TRUE(page);
    EXPECT_TRUE(vq::DBBusinessUtil::getGeTuiInfoByServiceType("5", std::string("1")).empty());
    EXPECT_EQ(vq::DBBusinessUtil::getGeTuiInfoByServiceType("5", std::string("2")).size(), 1u);
    EXPECT_EQ(page->title(), "成长档案") << "the page's own title";
    for (const auto& line : lines)
        EXPECT_EQ(line.find("mine-token"), std::string::npos) << line;
}

TEST_F(AccountPages, BackOnTheTemplatePageAsksBeforeLeaving)
{
    auto page = openPage<vq::ChildPageViewController>("ChildPageViewController");
    ASSERT_TRUE(page);
    ASSERT_TRUE(engine(*page->webView()).followLink(std::size_t(0)));
    waitForPage(*page);
    ASSERT_NE(page->webView()->url().find("pqz_templatepage.html"), std::string::npos);
    EXPECT_EQ(page->title(), "成长模板");

    page->gobackWebview();
    tester->pumpUntilIdle();
    auto alert = tester->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "你确定要离开当前模板吗？\n编辑内容将不被保存哦");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"残忍离开", "继续留下"}));
    ASSERT_TRUE(tester->tapAlertButton("继续留下"));
    settle();
    EXPECT_NE(page->webView()->url().find("pqz_templatepage.html"), std::string::npos);

    page->gobackWebview();
    tester->pumpUntilIdle();
    ASSERT_TRUE(tester->tapAlertButton("残忍离开"));
    waitForPage(*page);
    settle();
    EXPECT_EQ(page->webView()->url().find("pqz_templatepage.html"), std::string::npos);
    EXPECT_EQ(tester->topScreenName(), "ChildPageViewController") << "one page back, not out of the screen";

    page->gobackWebview();
    settle();
    EXPECT_FALSE(tester->alert());
    EXPECT_EQ(tester->topScreenName(), "MineViewController") << "on the first page back pops";
}

TEST_F(AccountPages, TheMemberPageAnswersItsOwnHostOnly)
{
    auto page = openPage<vq::MemberBusinessViewController>("MemberBusinessViewController");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "会员业务");
    EXPECT_NE(page->webView()->url().find("?current_user_id=10001"), std::string::npos);
    const auto rightsAsked = [&] { return server->requestLog().entriesFor(vq::kPathDynamicConfigInfo).size(); };
    const auto before = rightsAsked();
    std::optional<std::string> answer;
    ASSERT_TRUE(engine(*page->webView()).callHandler("memberBusinessOrder", R"({"package":"year"})",
        [&answer](const std::string& data) { answer = data; }));
    EXPECT_TRUE(answer);
    ASSERT_TRUE(loop().runUntil([&] { return rightsAsked() > before; }));

    // The same call from a page of another host is not heard.
    vq::RequestEnvironment::updateConfig(Json{{"env_configs", {{"package_payment_endpoint", "https://pay.example.com/member"}}}});
    answer.reset();
    engine(*page->webView()).callHandler("memberBusinessOrder", "{}", [&answer](const std::string& data) { answer = data; });
    tester->pumpUntilIdle();
    EXPECT_FALSE(answer);
    EXPECT_EQ(rightsAsked(), before + 1);
}

TEST_F(AccountPages, TheMemberPagesCloseItemLeavesEvenWithHistory)
{
    auto page = openPage<vq::MemberBusinessViewController>("MemberBusinessViewController");
    ASSERT_TRUE(page);
    ASSERT_TRUE(engine(*page->webView()).followLink(std::size_t(0)));
    waitForPage(*page);
    ASSERT_TRUE(page->webView()->canGoBack());
    ASSERT_TRUE(tester->tap("关闭"));
    settle();
    EXPECT_EQ(tester->topScreenName(), "MineViewController");
}

TEST(MemberOrigin, SchemeHostAndPortOnly)
{
    using vq::MemberBusinessViewController;
    EXPECT_EQ(MemberBusinessViewController::originOf("http://127.0.0.1:8480/pages/package_payment?x=1"), "http://127.0.0.1:8480");
    EXPECT_EQ(MemberBusinessViewController::originOf("HTTPS://Pay.Example.com"), "https://pay.example.com");
    EXPECT_EQ(MemberBusinessViewController::originOf("https://user@pay.example.com/a"), "https://pay.example.com");
    EXPECT_EQ(MemberBusinessViewController::originOf("about:blank"), "");
    EXPECT_EQ(MemberBusinessViewController::originOf("https://"), "");
}

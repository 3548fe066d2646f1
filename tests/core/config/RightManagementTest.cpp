#include "core/config/RightManagement.h"
#include "core/config/StrategyRule.h"
#include "core/net/CommonBusiness.h"
#include "core/net/RequestPaths.h"
#include "platform/foundation/FileUtil.h"
#include "platform/ui/NavigationController.h"
#include "shell/ShellSteps.h"
#include "tests/support/ScreenRoadFixture.h"
#include "kit/ServiseViewController.h"

using platform::Json;
using vq::FeatureControl;
using vq::RightManagement;
using vq::StrategyRule;

namespace {

// The feature is always viewable, so the outcome depends on the plan and the redirect alone. The
// notice text is the one the alert's message is later compared with. Passing nullopt as plan gives
// a strategy that exists but names no plan, which is a different case from a feature without a
// strategy.
FeatureControl featureWith(std::optional<std::string> plan, std::string redirect = "https://pay.example/vip")
{
    FeatureControl feature;
    feature.viewable = "1";
    feature.strategy = vq::StrategyControl{std::move(plan), std::string("开通会员后使用"), std::move(redirect)};
    return feature;
}

}

class RightManagementTest : public vqtest::ScreenRoadTest {
protected:
    void SetUp() override
    {
        ScreenRoadTest::SetUp();
        vq::installShellSteps();
    }

    // Returns after success and failure alike, so a caller has to look at the tree to learn which
    // it was. A timeout fails the test, but the assertion leaves only this helper and the test
    // body goes on.
    void fetchRights()
    {
        bool done = false;
        vq::CommonBusiness::getRMConfigFromServer([&](RightManagement&) { done = true; },
            [&](const std::optional<std::string>&) { done = true; });
        ASSERT_TRUE(loop().runUntil([&] { return done; }));
    }
};

TEST(FeatureControlRule, ViewableDecidesWhetherAnEntryShows)
{
    // The rows agree with reading a leading number: " 3x" gives 3 and shows, while "cov" and "00"
    // give 0 and hide. Absent and empty texts hold no number either, yet they show.
    const std::vector<std::pair<std::optional<std::string>, bool>> cases{
        {std::nullopt, true}, {"", true}, {"1", true}, {"2", true}, {"-1", true}, {" 3x", true},
        {"0", false}, {"cov", false}, {"00", false}};
    for (const auto& [viewable, shown] : cases) {
        FeatureControl feature;
        feature.viewable = viewable;
        EXPECT_EQ(feature.isDisplay(), shown) << viewable.value_or("<absent>");
        EXPECT_EQ(vq::isFeatureHidden(feature), !shown);
    }
    // A feature missing from the tree altogether counts as visible, so an incomplete tree hides
    // nothing by accident.
    EXPECT_FALSE(vq::isFeatureHidden(std::nullopt));
}

TEST_F(RightManagementTest, TheServersTreeHidesFeaturesAndSurvivesInTheRightsFile)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    auto& rights = RightManagement::sharedRightManagement();
    // The tree has to be empty here, otherwise the checks after the fetch could pass on leftovers.
    EXPECT_FALSE(rights.moduleControl());
    fetchRights();

    const auto tree = rights.moduleControl();
    ASSERT_TRUE(tree && tree->mine && tree->class_monments && tree->contacts);
    EXPECT_TRUE(vq::isFeatureHidden(tree->mine->smart_lab_wearable_device));
    EXPECT_TRUE(vq::isFeatureHidden(tree->mine->temperature));
    EXPECT_FALSE(vq::isFeatureHidden(tree->mine->video_monitor));
    EXPECT_EQ(tree->mine->video_monitor->strategy->plan, "2");

    // The copy is taken before reset, so that what readRightsConfig brings back from the file can
    // be compared with what the fetch had put in memory.
    const Json saved = rights.dictionary();
    rights.reset();
    rights.readRightsConfig();
    EXPECT_EQ(rights.dictionary(), saved);
}

TEST_F(RightManagementTest, RepliesWithoutDataOrWithoutAModuleChangeTheTreeAsTheySay)
{
    signIn("token-a", "u-1", Json::array({child("c-1", "小明", "class-1")}));
    auto& rights = RightManagement::sharedRightManagement();
    fetchRights();
    const Json before = rights.dictionary();

    // With the file removed first, its presence after the fetch shows that a reply without data
    // still writes the tree out.
    std::filesystem::remove(RightManagement::configPath());
    stub().forceReply(vq::kPathDynamicConfigInfo, forced(R"({"return_code":"0"})"));
    fetchRights();
    EXPECT_EQ(rights.dictionary(), before);
    EXPECT_TRUE(std::filesystem::exists(RightManagement::configPath())) << "rewritten with the unchanged tree";

    // This data names one module only. The earlier "mine" module must then be gone, because a
    // reply with data replaces the whole tree and is not merged into it. The numbers 0 and 1 come
    // back as the texts "0" and "1".
    stub().forceReply(vq::kPathDynamicConfigInfo,
        forced(R"({"return_code":"0","data":{"class_monments":{"publish":{"viewable":0,"strategy":{"plan":1}}}}})"));
    fetchRights();
    const auto tree = rights.moduleControl();
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->mine);
    EXPECT_EQ(tree->class_monments->publish->viewable, "0") << "numbers are held as texts";

    // A refused request leaves the tree of the previous step in place, so the plan is still "1".
    stub().forceReply(vq::kPathDynamicConfigInfo, forced(R"({"return_code":"1","error_msg":"失败"})"));
    fetchRights();
    EXPECT_EQ(rights.moduleControl()->class_monments->publish->strategy->plan, "1");
}

TEST_F(RightManagementTest, AnUnreadableRightsFileLeavesTheTreeEmpty)
{
    // Three ways to be unreadable: no plist at all, a well-formed plist whose root is an array,
    // and an empty file.
    for (const std::string content : {"not a plist", "<?xml version=\"1.0\"?><plist><array/></plist>", ""}) {
        platform::files::makeFolders(RightManagement::configPath().parent_path());
        platform::files::writeAtomically(RightManagement::configPath(), content);
        RightManagement::sharedRightManagement().reset();
        RightManagement::sharedRightManagement().readRightsConfig();
        EXPECT_FALSE(RightManagement::sharedRightManagement().moduleControl()) << content;
    }
}

TEST_F(RightManagementTest, EachStrategyPlanShowsWhatItShould)
{
    // The field runs is the value apply must return, and buttons lists the alert's titles in
    // order. An empty list means that no alert may appear.
    struct Case {
        const char* name;
        std::optional<FeatureControl> feature;
        bool runs;
        std::vector<std::string> buttons;
    };
    // A feature without any strategy is let through, whereas a strategy without a plan blocks and
    // shows the notice.
    FeatureControl plain;
    plain.viewable = "1";
    // A missing or non-numeric plan behaves like plan 0 and gives a notice with one button. Plans
    // 1 and 3 block without showing an alert.
    const std::vector<Case> cases{
        {"missing feature", std::nullopt, true, {}},
        {"no strategy", plain, true, {}},
        {"plan 0", featureWith("0"), false, {"确定"}},
        {"plan absent", featureWith(std::nullopt), false, {"确定"}},
        {"plan not a number", featureWith("vip"), false, {"确定"}},
        {"plan 1", featureWith("1"), false, {}},
        {"plan 3", featureWith("3"), false, {}},
        {"plan 2", featureWith("2"), false, {"取消", "确定"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StrategyRule::apply(c.feature, screen), c.runs);
        settle();
        const auto alert = shownAlert();
        if (c.buttons.empty()) {
            EXPECT_FALSE(alert);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "开通会员后使用");
        EXPECT_EQ(alert->alertTitle(), "");
        EXPECT_EQ(buttonTitles(*alert), c.buttons);
        // For plan 2 the first button is the cancelling one, so no page opens here. Tapping it
        // also empties the screen for the next row.
        alert->tapAction(c.buttons.front());
        settle();
        EXPECT_FALSE(screen->presentedViewController());
    }
}

TEST_F(RightManagementTest, PlanTwoOpensTheRedirectOnlyOnlineAndOnlyForWebAddresses)
{
    struct Case {
        std::string redirect;
        bool reachable;
        bool opens;
    };
    // The opened pages load from the stand-in server; nothing leaves the machine.
    const std::string page = stub().url("/pages/demo.html");
    // The same page appears online and offline, which isolates the effect of the network. The last
    // three rows are online, so there it is the address alone that stops the page.
    const std::vector<Case> cases{
        {page, true, true},
        {"https://127.0.0.1:" + std::to_string(stub().port()) + "/pages/demo.html", true, true},
        {page, false, false},
        {"javascript:alert(1)", true, false},
        {"file:///etc/passwd", true, false},
        {"", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.redirect);
        // Set again on every round, so that the offline row does not decide the rows after it.
        setReachable(c.reachable);
        StrategyRule::apply(featureWith("2", c.redirect), screen);
        settle();
        // The alert is expected in every row, even offline or with an unusable address. A refusal
        // therefore shows only after the confirming tap.
        ASSERT_TRUE(shownAlert());
        shownAlert()->tapAction("确定");
        settle();
        const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(window->topPresentedViewController());
        if (!c.opens) {
            EXPECT_FALSE(screen->presentedViewController());
            continue;
        }
        ASSERT_TRUE(navigation);
        EXPECT_EQ(navigation->className(), "MainNavigationViewController");
        const auto shown = std::dynamic_pointer_cast<vq::ServiseViewController>(navigation->topViewController());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "演示");
        EXPECT_EQ(shown->urlString(), c.redirect);
        // The opened page has to go before the next round, which expects its alert on top of the
        // bare screen.
        screen->dismiss(false);
        settle();
    }
}

TEST_F(RightManagementTest, WithoutRedirectsPlanTwoShowsOnlyTheNotice)
{
    StrategyRule::Options options;
    // With redirects off, plan 2 loses its second button although the feature carries a web
    // address, and looks like plan 0.
    options.redirects = false;
    StrategyRule::apply(featureWith("2"), screen, options);
    settle();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(buttonTitles(*shownAlert()), std::vector<std::string>{"确定"});
}

/*
 * Shows progress overlays through Hub and moves a hand-driven clock past their delays to see when
 * they go. Each test starts with a key window holding one smaller screen view, because Hub puts an
 * overlay on the view it is given or else on the key window. Overlays that a call does not return
 * are looked up by the view they sit on.
 */
#include "kit/Hub.h"

#include "core/net/NetWorkManagerReachability.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "tests/support/SandboxFixture.h"

#include <gtest/gtest.h>

using platform::ui::ProgressHUD;
using vq::Hub;

namespace {

class HubTest : public vqtest::SandboxTest {
protected:
    void SetUp() override
    {
        SandboxTest::SetUp();
        window = platform::ui::Window::make();
        // The window must be key before a test runs, as calls without a view fall back to it.
        window->makeKeyAndVisible();
        screen = platform::ui::View::make({0, 64, 375, 603});
        window->addSubview(screen);
    }

    void TearDown() override
    {
        // The reachability test installs a global hook, which would otherwise stay in place for
        // the tests after it.
        vq::setErrorOverlayHook({});
        platform::ui::Application::sharedApplication().reset();
        SandboxTest::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> screen;
};

TEST_F(HubTest, WaitingThenSuccessThenGoneAfterItsDelay)
{
    auto hud = Hub::showMessage("正在提交...", screen);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), screen);
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_EQ(hud->minSize(), (platform::Size{200, 100}));
    EXPECT_EQ(hud->labelFont().pointSize(), 14);
    EXPECT_EQ(hud->detailsLabelFont().pointSize(), 17);
    clock->advance(10);
    EXPECT_TRUE(hud->isShowing()) << "a waiting overlay stays";

    Hub::changeHubType(*hud, 0);
    hud->setLabelText("提交成功");
    // The delay counts from this call. At 0.7 seconds the overlay still shows; at 0.8 plus the
    // animation time, the 0.75 delay and the fade are both over and it has left its view.
    hud->hide(true, 0.75);
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
    ASSERT_TRUE(hud->customView());
    clock->advance(0.7);
    EXPECT_TRUE(hud->isShowing());
    clock->advance(0.1 + ProgressHUD::kAnimationDuration);
    EXPECT_EQ(hud->superview(), nullptr);
}

TEST_F(HubTest, ChangeTypes)
{
    // Types 0 and 1 bring a picture and 2 is text only. Other numbers, also negative ones, end in
    // custom mode without a view.
    const struct {
        int type;
        ProgressHUD::Mode mode;
        bool picture;
    } cases[] = {
        {0, ProgressHUD::Mode::CustomView, true},
        {1, ProgressHUD::Mode::CustomView, true},
        {2, ProgressHUD::Mode::Text, false},
        {3, ProgressHUD::Mode::CustomView, false},
        {-1, ProgressHUD::Mode::CustomView, false},
    };
    for (const auto& c : cases) {
        auto hud = Hub::showMessage("等待", screen);
        Hub::changeHubType(*hud, c.type);
        EXPECT_EQ(hud->mode(), c.mode) << c.type;
        EXPECT_EQ(hud->customView() != nullptr, c.picture) << c.type;
        EXPECT_EQ(hud->labelText(), "等待");
        // Clears the screen so that the next case starts without this overlay.
        Hub::hideHUDForView(screen);
    }
}

TEST_F(HubTest, KeyWindowDefaultsAndTimings)
{
    Hub::hideHUD();  // none: nothing happens
    auto waiting = Hub::showMessage("正在登录...");
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->superview(), window);
    auto own = Hub::showMessage("加载中", screen);
    // The key window's overlay goes away even though the new one is placed on another view.
    EXPECT_FALSE(waiting->isShowing()) << "a new overlay hides the key window's first";

    Hub::showMessageWithNoneIcon("您已经点过赞了哦", 0.75, screen);
    // The waiting overlay is still on the same screen, so the lookup has to return the newest one.
    const auto notice = ProgressHUD::HUDForView(screen);
    EXPECT_EQ(notice->mode(), ProgressHUD::Mode::Text);
    EXPECT_EQ(notice->minSize(), (platform::Size{0, 0}));
    EXPECT_EQ(notice->labelFont().pointSize(), 15);
    Hub::showError("失败");
    const auto error = ProgressHUD::HUDForView(window);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_TRUE(notice->isShowing()) << "only the key window's overlay is hidden first";

    // At 0.8 seconds the notice is past its 0.75. The error lasts longer and is gone by 1.1.
    clock->advance(0.8);
    EXPECT_FALSE(notice->isShowing());
    EXPECT_TRUE(error->isShowing());
    clock->advance(0.3);
    EXPECT_FALSE(error->isShowing());
    EXPECT_TRUE(own->isShowing()) << "a screen's own waiting overlay stays";

    Hub::showMessage("", "已保存到相册", "hub_success_icon", 1.4, screen);
    const auto saved = ProgressHUD::HUDForView(screen);
    EXPECT_EQ(saved->minSize(), (platform::Size{120, 120}));
    EXPECT_EQ(saved->detailsLabelText(), "已保存到相册");
    clock->advance(1.5);
    EXPECT_FALSE(saved->isShowing());
}

TEST_F(HubTest, ReachabilityErrorShowsThroughHub)
{
    Hub::installErrorOverlayHook();
    vq::onReachabilityChanged(false);
    const auto hud = ProgressHUD::HUDForView(window);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->labelText(), "您现在没有连接到互联网。");
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::CustomView);
    // One second of showing, then the fade, then a hundredth more so that the check does not fall
    // on the very moment of removal.
    clock->advance(1.0 + ProgressHUD::kAnimationDuration + 0.01);
    EXPECT_EQ(ProgressHUD::HUDForView(window), nullptr);
}

}

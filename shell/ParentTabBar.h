#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "shell/ParentTabBarDelegate.h"
#include "shell/TabBarButton.h"

#include <memory>
#include <vector>

namespace vq {

// The shell's own bar laid over the platform's: the raised publish button "发布" in the middle and
// one tab button per tab, two on each side.
class ParentTabBar : public platform::ui::View {
public:
    static constexpr double kPlusRise = 8.5;

    explicit ParentTabBar(const platform::Rect& frame = {});
    // A bar with its publish button (the way the shell makes it).
    static std::shared_ptr<ParentTabBar> make(const platform::Rect& frame);
    std::string className() const override { return "ParentTabBar"; }

    void setDelegate(const std::shared_ptr<ParentTabBarDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<ParentTabBarDelegate> delegate() const { return m_delegate.lock(); }
    const std::shared_ptr<TabBarButton>& currentSelectedButton() const { return m_currentSelectedButton; }
    void setCurrentSelectedButton(std::shared_ptr<TabBarButton> button) { m_currentSelectedButton = std::move(button); }
    std::shared_ptr<platform::ui::Button> plusTabBarButton() const { return m_plusTabBarButton.lock(); }
    // The tab buttons in tab order.
    std::vector<std::shared_ptr<TabBarButton>> tabBarButtons() const;

    void addPlusTabBarButton();
    // Adds the next tab's button; the first one is selected at once.
    void addTabBarButton(const std::shared_ptr<platform::ui::TabBarItem>& item);
    void tabBarPlusButton();
    void tabBarButtonClick(const std::shared_ptr<TabBarButton>& button);
    // A white background. Not called: the bar stays clear over the platform bar's background.
    void setupBackground();

    void layoutSubviews() override;
    void setupPlusTabBarButtonFrame();
    void setupNormalTabBarButtonFrame();

private:
    std::weak_ptr<ParentTabBarDelegate> m_delegate;
    std::shared_ptr<TabBarButton> m_currentSelectedButton;
    std::weak_ptr<platform::ui::Button> m_plusTabBarButton;
};

}

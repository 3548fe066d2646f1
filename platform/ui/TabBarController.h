#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// Screens side by side behind a tab bar; one shows at a time. Adding a child adds a tab (and
// loads this controller's view, as the platform does).
class TabBarController : public ViewController {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    TabBarController();
    static std::shared_ptr<TabBarController> make();
    std::string className() const override { return "TabBarController"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children(); }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>&);

    std::size_t selectedIndex() const { return m_selected; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(std::size_t index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const ViewController*);

    const std::shared_ptr<TabBar>& tabBar() const { return m_tabBar; }
    // Puts another bar view in place of the current one.
    void setTabBar(std::shared_ptr<TabBar>);
    bool isTabBarHidden() const { return m_tabBar->isHidden(); }

    // A tap on a tab: asked first, told after.
    void setShouldSelect(std::function<bool(ViewController&)> f) { m_shouldSelect = std::move(f); }
    void setOnDidSelect(std::function<void(ViewController&)> f) { m_onDidSelect = std::move(f); }

    // The bar hides while the selected stack holds a screen pushed with hidesBottomBarWhenPushed.
    void updateTabBarVisibility();

    void loadView() override;
    void viewWillLayoutSubviews() override;

protected:
    std::vector<std::shared_ptr<ViewController>> visibleChildren() const override;
    void didAddChild(ViewController*) override;

private:
    void showSelected(std::size_t previous);
    void refreshItems();
    void tabTapped(std::size_t index);
    bool wantsBarHidden() const;

    std::shared_ptr<TabBar> m_tabBar;
    std::size_t m_selected = kNone;
    std::function<bool(ViewController&)> m_shouldSelect;
    std::function<void(ViewController&)> m_onDidSelect;
};

}

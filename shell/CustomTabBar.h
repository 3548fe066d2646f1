#pragma once

#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "shell/CustomTabBarDelegate.h"
#include "shell/TabBarButton.h"

#include <memory>

namespace vq {

// An earlier tab bar of the shell: equal tab buttons across the width, no centre button. Kept with
// the application; nothing creates it.
class CustomTabBar : public platform::ui::View {
public:
    explicit CustomTabBar(const platform::Rect& frame = {});
    static std::shared_ptr<CustomTabBar> make(const platform::Rect& frame = {});
    std::string className() const override { return "CustomTabBar"; }

    void setDelegate(const std::shared_ptr<CustomTabBarDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<TabBarButton>& currentSelectedButton() const { return m_currentSelectedButton; }

    void setupBackgroudColor();
    // Adds the next tab's button; the first one is selected at once.
    void addTabBarButton(const std::shared_ptr<platform::ui::TabBarItem>& item);
    void tabBarButtonClick(const std::shared_ptr<TabBarButton>& button);

    void layoutSubviews() override;

private:
    std::weak_ptr<CustomTabBarDelegate> m_delegate;
    std::shared_ptr<TabBarButton> m_currentSelectedButton;
};

}

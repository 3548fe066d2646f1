#pragma once

#include "platform/ui/View.h"
#include "kit/EmotionTabBarDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

class EmotionTabBarButton;

// The strip of the four emotion-set buttons along the keyboard's bottom.
class EmotionTabBar : public platform::ui::View {
public:
    enum ButtonType { Recent = 0, Default = 1, Emoji = 2, Lxh = 3 };

    static std::shared_ptr<EmotionTabBar> make(const platform::Rect& frame = {});
    explicit EmotionTabBar(const platform::Rect& frame = {});
    std::string className() const override { return "EmotionTabBar"; }

    std::shared_ptr<EmotionTabBarDelegate> delegate() const { return m_delegate.lock(); }
    // Also chooses the default set, as a touch on its button would.
    void setDelegate(std::weak_ptr<EmotionTabBarDelegate> delegate);
    const std::vector<std::shared_ptr<EmotionTabBarButton>>& tabBarItems() const { return m_tabBarItems; }
    std::shared_ptr<EmotionTabBarButton> selectedTabBarItem() const { return m_selectedTabBarItem.lock(); }

    void tabBarItemClick(EmotionTabBarButton& button);
    void layoutSubviews() override;

private:
    void setUp();
    void setupBtn(const std::string& title, ButtonType type);

    std::weak_ptr<EmotionTabBarDelegate> m_delegate;
    std::vector<std::shared_ptr<EmotionTabBarButton>> m_tabBarItems;
    std::weak_ptr<EmotionTabBarButton> m_selectedTabBarItem;
};

}

/*
 * Lays out tab buttons side by side and moves a selection between them. The subview list doubles
 * as the tab list: a button's tag is its position there, and the widths come from its length. Taps
 * come back through tabBarButtonClick().
 */
#include "shell/CustomTabBar.h"

#include "platform/graphics/Screen.h"
#include "kit/ColorHex.h"

namespace vq {

using platform::ui::Control;

CustomTabBar::CustomTabBar(const platform::Rect& frame) : View(frame)
{
    setupBackgroudColor();
}

std::shared_ptr<CustomTabBar> CustomTabBar::make(const platform::Rect& frame)
{
    return std::make_shared<CustomTabBar>(frame);
}

void CustomTabBar::setupBackgroudColor()
{
    setBackgroundColor(*colorWithHexString("#FAFAFA"));
}

void CustomTabBar::addTabBarButton(const std::shared_ptr<platform::ui::TabBarItem>& item)
{
    // Weak, because the bar owns the button and the button's callback would otherwise keep the bar
    // alive.
    std::weak_ptr<View> weak = weak_from_this();
    auto button = TabBarButton::make(item, long(subviews().size()), [weak](const std::shared_ptr<TabBarButton>& tapped) {
        if (auto self = weak.lock())
            static_cast<CustomTabBar&>(*self).tabBarButtonClick(tapped);
    });
    addSubview(button);
    if (subviews().size() == 1)
        tabBarButtonClick(button);
    setNeedsLayout();
}

void CustomTabBar::tabBarButtonClick(const std::shared_ptr<TabBarButton>& button)
{
    if (!button)
        return;
    // The delegate hears first, before the selection moves. With nothing selected yet "from" is 0,
    // so the first tab reports 0 to 0.
    if (auto delegate = m_delegate.lock())
        delegate->customTabBarDidClickButton(*this, m_currentSelectedButton ? m_currentSelectedButton->tag() : 0,
                                             button->tag());
    TabBarButton::moveSelection(m_currentSelectedButton, button);
}

void CustomTabBar::layoutSubviews()
{
    const auto& views = subviews();
    if (views.empty())
        return;
    // On a 400-point screen four buttons are 100 wide and the third starts at 200.
    const double width = platform::Screen::main().bounds().width() / double(views.size());
    for (std::size_t position = 0; position < views.size(); ++position)
        if (auto button = std::dynamic_pointer_cast<TabBarButton>(views[position]))
            button->setFrame({double(position) * width, 0, width, bounds().height()});
}

}

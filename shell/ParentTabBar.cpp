/*
 * Builds a tab bar with a publish button in the middle and tab buttons on both sides. make() puts
 * the publish button in first, tabs follow through addTabBarButton(), and layoutSubviews() places
 * the tabs by their order in the subview list. Taps go on to the delegate: a tab's through
 * tabBarButtonClick(), which then moves the selection, the publish button's through
 * tabBarPlusButton(), which leaves the selection alone.
 */
#include "shell/ParentTabBar.h"

#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

namespace vq {

using platform::ui::Button;
using platform::ui::Control;

ParentTabBar::ParentTabBar(const platform::Rect& frame) : View(frame) {}

std::shared_ptr<ParentTabBar> ParentTabBar::make(const platform::Rect& frame)
{
    auto bar = std::make_shared<ParentTabBar>(frame);
    // Done here and not in the constructor: weak_from_this() is empty until a shared_ptr owns the
    // bar, and the publish button's action would then never reach it.
    bar->addPlusTabBarButton();
    return bar;
}

std::vector<std::shared_ptr<TabBarButton>> ParentTabBar::tabBarButtons() const
{
    std::vector<std::shared_ptr<TabBarButton>> buttons;
    for (const auto& view : subviews())
        if (auto button = std::dynamic_pointer_cast<TabBarButton>(view))
            buttons.push_back(button);
    return buttons;
}

void ParentTabBar::addPlusTabBarButton()
{
    auto plus = Button::make();
    plus->setBackgroundImage(imageWithName(std::string("publish_backGround")), Control::Normal);
    plus->setImage(imageWithName(std::string("tab_icon_publish_nor")), Control::Normal);
    plus->imageView()->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    plus->setTitle(std::string("发布"), Control::Normal);
    plus->titleLabel()->setFont(platform::Font::systemFont(10));
    plus->setTitleColor(colorWithHexString("#999999"), Control::Normal);
    plus->setTitleColor(colorWithHexString("#9cc09a"), Control::Selected);
    plus->setAdjustsImageWhenHighlighted(false);
    // Measured after the title and font are set, as both decide the width. With a title 20 points
    // wide, the image inset below takes 20 and the title inset -64, which offsets the title
    // against the picture.
    const double titleWidth = plus->titleLabel()->frame().width();
    plus->setImageEdgeInsets({10, 6, 15, titleWidth});
    plus->setTitleEdgeInsets({44, -(44 + titleWidth), -10, 0});
    plus->setContentHorizontalAlignment(Control::HorizontalAlignment::Center);
    std::weak_ptr<View> weak = weak_from_this();
    plus->addTarget(Control::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            static_cast<ParentTabBar&>(*self).tabBarPlusButton();
    });
    // The publish button must stay at index 0: tab tags, the first-tab test and the slot sums all
    // count on exactly one subview before the tabs.
    insertSubview(plus, 0);
    m_plusTabBarButton = plus;
}

void ParentTabBar::addTabBarButton(const std::shared_ptr<platform::ui::TabBarItem>& item)
{
    std::weak_ptr<View> weak = weak_from_this();
    // One less than the subview count, since the publish button is no tab: the first tab gets tag
    // 0, the next one 1.
    auto button = TabBarButton::make(item, long(subviews().size()) - 1, [weak](const std::shared_ptr<TabBarButton>& tapped) {
        if (auto self = weak.lock())
            static_cast<ParentTabBar&>(*self).tabBarButtonClick(tapped);
    });
    addSubview(button);
    // Two subviews are the publish button and the first tab, which is selected at once. A delegate
    // must be set before this to hear of it.
    if (subviews().size() == 2)
        tabBarButtonClick(button);
    setNeedsLayout();
}

void ParentTabBar::tabBarPlusButton()
{
    if (auto delegate = m_delegate.lock())
        delegate->plusBtnCilck();
}

void ParentTabBar::tabBarButtonClick(const std::shared_ptr<TabBarButton>& button)
{
    if (!button)
        return;
    // Told before the selection moves. A tap on the tab already selected is reported too, with
    // both numbers equal.
    if (auto delegate = m_delegate.lock())
        delegate->parentTabBarDidClickButton(*this, m_currentSelectedButton ? m_currentSelectedButton->tag() : 0,
                                             button->tag());
    TabBarButton::moveSelection(m_currentSelectedButton, button);
}

void ParentTabBar::setupBackground()
{
    setBackgroundColor(platform::Color::white());
}

void ParentTabBar::layoutSubviews()
{
    View::layoutSubviews();
    setupPlusTabBarButtonFrame();
    setupNormalTabBarButtonFrame();
}

void ParentTabBar::setupPlusTabBarButtonFrame()
{
    auto plus = m_plusTabBarButton.lock();
    if (!plus)
        return;
    const auto background = plus->currentBackgroundImage();
    const platform::Size size = background ? background->size() : platform::Size{};
    // The background picture decides the size; without one the button has no area. The size is set
    // before the centre, which is worked out for the finished frame.
    plus->setFrame({0, 0, size.width, size.height});
    plus->setCenter({bounds().width() / 2, bounds().height() / 2 - kPlusRise});
}

void ParentTabBar::setupNormalTabBarButtonFrame()
{
    const auto& views = subviews();
    const double count = double(views.size());
    if (views.empty())
        return;
    // The publish button counts as a slot, which is what frees the middle one. With four tabs the
    // count is 5: positions 1 and 2 are below 2.5 and go to slots 0 and 1, positions 3 and 4 keep
    // slots 3 and 4, and slot 2 stays empty.
    const double slotWidth = bounds().width() / count;
    for (std::size_t position = 0; position < views.size(); ++position) {
        auto button = std::dynamic_pointer_cast<TabBarButton>(views[position]);
        if (!button)
            continue;
        // The middle slot stays free for the publish button.
        const double slot = double(position) < count / 2 ? double(position) - 1 : double(position);
        button->setFrame({slot * slotWidth, 0, slotWidth, bounds().height()});
    }
}

}

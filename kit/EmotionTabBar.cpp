#include "kit/EmotionTabBar.h"

#include "kit/EmotionTabBarButton.h"
#include "kit/ImageNamed.h"

namespace vq {

using platform::ui::Control;

std::shared_ptr<EmotionTabBar> EmotionTabBar::make(const platform::Rect& frame)
{
    auto bar = std::make_shared<EmotionTabBar>(frame);
    bar->setUp();
    return bar;
}

EmotionTabBar::EmotionTabBar(const platform::Rect& frame) : View(frame)
{
}

void EmotionTabBar::setUp()
{
    setupBtn("最近", Recent);
    setupBtn("默认", Default);
    setupBtn("Emoji", Emoji);
    setupBtn("浪小花", Lxh);
}

void EmotionTabBar::setupBtn(const std::string& title, ButtonType type)
{
    auto button = EmotionTabBarButton::make();
    button->setTitle(title);
    button->setTag(type);
    std::weak_ptr<EmotionTabBar> weak = std::static_pointer_cast<EmotionTabBar>(shared_from_this());
    button->addTarget(Control::TouchDown, [weak](Control& sender, unsigned) {
        auto self = weak.lock();
        if (auto* touched = dynamic_cast<EmotionTabBarButton*>(&sender); self && touched)
            self->tabBarItemClick(*touched);
    });
    addSubview(button);
    m_tabBarItems.push_back(button);

    const std::size_t position = subviews().size();
    const std::string place = position == 1 ? "left" : position == 4 ? "right" : "mid";
    button->setBackgroundImage(imageWithName("compose_emotion_table_" + place + "_normal"));
    button->setBackgroundImage(imageWithName("compose_emotion_table_" + place + "_selected"), Control::Disabled);
}

void EmotionTabBar::layoutSubviews()
{
    const double width = m_tabBarItems.empty() ? 0 : bounds().width() / static_cast<double>(m_tabBarItems.size());
    for (std::size_t i = 0; i < m_tabBarItems.size(); ++i)
        m_tabBarItems[i]->setFrame({static_cast<double>(i) * width, 0, width, bounds().height()});
}

void EmotionTabBar::setDelegate(std::weak_ptr<EmotionTabBarDelegate> delegate)
{
    m_delegate = std::move(delegate);
    for (const auto& button : m_tabBarItems) {
        if (button->tag() == Default) {
            tabBarItemClick(*button);
            break;
        }
    }
}

void EmotionTabBar::tabBarItemClick(EmotionTabBarButton& button)
{
    if (auto previous = m_selectedTabBarItem.lock())
        previous->setEnabled(true);
    button.setEnabled(false);
    m_selectedTabBarItem = std::static_pointer_cast<EmotionTabBarButton>(button.shared_from_this());
    if (auto target = delegate())
        target->emotionTabBarDidClickBarItem(*this, static_cast<int>(button.tag()));
}

}

#include "kit/EmotionTabBarButton.h"

#include "platform/ui/Label.h"

namespace vq {

std::shared_ptr<EmotionTabBarButton> EmotionTabBarButton::make()
{
    return std::make_shared<EmotionTabBarButton>();
}

EmotionTabBarButton::EmotionTabBarButton()
{
    setTitleColor(platform::Color::white());
    setTitleColor(platform::Color::gray(1.0 / 3), Disabled);
    titleLabel()->setFont(platform::Font::systemFont(13));
}

}

#pragma once

#include "platform/ui/Button.h"

namespace vq {

// A set button of the emotion keyboard: white title, dark grey when chosen (disabled), never
// highlighted.
class EmotionTabBarButton : public platform::ui::Button {
public:
    static std::shared_ptr<EmotionTabBarButton> make();
    EmotionTabBarButton();
    std::string className() const override { return "EmotionTabBarButton"; }

    void setHighlighted(bool) override {}
};

}

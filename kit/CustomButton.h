#pragma once

#include "platform/ui/Button.h"

namespace vq {

// A button that never takes the highlighted state: a pressed one looks like a released one.
// Actions still fire.
class CustomButton : public platform::ui::Button {
public:
    using Button::Button;
    static std::shared_ptr<CustomButton> make(const platform::Rect& frame = {});
    std::string className() const override { return "CustomButton"; }

    void setHighlighted(bool) override {}
};

}

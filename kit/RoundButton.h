#pragma once

#include "kit/CustomButton.h"

namespace vq {

// A button with rounded corners; a changed radius shows at the next layout.
class RoundButton : public CustomButton {
public:
    using CustomButton::CustomButton;
    static std::shared_ptr<RoundButton> make(const platform::Rect& frame = {});
    std::string className() const override { return "RoundButton"; }

    double cornerAngle() const { return m_cornerAngle; }
    void setCornerAngle(double radius) { m_cornerAngle = radius; }

    void layoutSubviews() override;

private:
    double m_cornerAngle = 5;
};

}

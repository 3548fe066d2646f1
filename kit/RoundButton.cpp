/*
 * Rounding is applied again on every layout pass, and make asks for a first pass before handing
 * the button out.
 */
#include "kit/RoundButton.h"

namespace vq {

std::shared_ptr<RoundButton> RoundButton::make(const platform::Rect& frame)
{
    auto button = std::make_shared<RoundButton>(frame);
    button->layoutIfNeeded();
    return button;
}

void RoundButton::layoutSubviews()
{
    CustomButton::layoutSubviews();
    setCornerRadius(m_cornerAngle);
    setClipsToBounds(true);
}

}

/*
 * Fits its width to the measured text on each layout pass, leaving origin and height alone.
 */
#include "kit/CustomLabel.h"

#include "kit/StringExtension.h"

namespace vq {

CustomLabel::CustomLabel()
{
    setTextAlignment(platform::TextAlignment::Center);
    setCornerRadius(5);
    setClipsToBounds(true);
}

std::shared_ptr<CustomLabel> CustomLabel::make(const platform::Rect& frame)
{
    auto label = std::make_shared<CustomLabel>();
    label->setFrame(frame);
    return label;
}

void CustomLabel::layoutSubviews()
{
    Label::layoutSubviews();
    auto rect = frame();
    // Centring splits the extra 10 points into 5 per side: a text 30 wide gives 40.
    rect.size.width = textSizeWithFont(text(), font(), rect.size).width + 10;
    setFrame(rect);
}

}

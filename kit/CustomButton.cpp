/*
 * Creates a button and lays it out once before handing it over.
 */
#include "kit/CustomButton.h"

namespace vq {

std::shared_ptr<CustomButton> CustomButton::make(const platform::Rect& frame)
{
    auto button = std::make_shared<CustomButton>(frame);
    button->layoutIfNeeded();
    return button;
}

}

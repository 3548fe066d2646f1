/*
 * Lays the button out from its own bounds and not from the content rectangle it is handed. In a 60
 * by 40 button the title takes y 0 to 20 and the picture y 20 to 40.
 */
#include "kit/TopTitle.h"

namespace vq {

TopTitle::TopTitle(const platform::Rect& frame)
    : CustomButton(frame)
{
    imageView()->setContentMode(platform::ui::ContentMode::Bottom);
}

std::shared_ptr<TopTitle> TopTitle::make(const platform::Rect& frame)
{
    auto button = std::make_shared<TopTitle>(frame);
    button->layoutIfNeeded();
    return button;
}

platform::Rect TopTitle::titleRectForContentRect(const platform::Rect&) const
{
    return {0, 0, bounds().width(), bounds().height() / 2};
}

platform::Rect TopTitle::imageRectForContentRect(const platform::Rect&) const
{
    return {0, bounds().height() / 2, bounds().width(), bounds().height() / 2};
}

}

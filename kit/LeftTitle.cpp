/*
 * Places a button's title and picture by fractions of its bounds, then shifts the title to the
 * button's middle in layoutSubviews. The factory asks for that layout before it returns the
 * button.
 */
#include "kit/LeftTitle.h"

#include "kit/StringExtension.h"

#include "platform/graphics/TextMeasure.h"

namespace vq {

LeftTitle::LeftTitle(const platform::Rect& frame, MadeFrom madeFrom)
    : CustomButton(frame)
{
    imageView()->setContentMode(platform::ui::ContentMode::Left);
    setContentMode(madeFrom == MadeFrom::code ? platform::ui::ContentMode::Center
                                              : platform::ui::ContentMode::ScaleAspectFit);
}

std::shared_ptr<LeftTitle> LeftTitle::make(const platform::Rect& frame, MadeFrom madeFrom)
{
    auto button = std::make_shared<LeftTitle>(frame, madeFrom);
    button->layoutIfNeeded();
    return button;
}

platform::Rect LeftTitle::titleRectForContentRect(const platform::Rect&) const
{
    return {0, 0, bounds().width() * 0.7, bounds().height()};
}

platform::Rect LeftTitle::imageRectForContentRect(const platform::Rect&) const
{
    return {bounds().width() * 0.7, 0, bounds().height(), bounds().height()};
}

void LeftTitle::layoutSubviews()
{
    // The base pass has to come first: the code below reads the label's frame and replaces only
    // its x and width.
    CustomButton::layoutSubviews();
    const auto unlimited = platform::TextMeasure::kUnlimited;
    // Measured without limits, so the text doesn't wrap. In a button 200 wide, text 60 wide gives
    // a label from 70 to 130.
    const double textWidth = textSizeWithFont(currentTitle(), titleLabel()->font(), {unlimited, unlimited}).width;
    auto title = titleLabel()->frame();
    // The label is as wide as its text, so the text's middle is the button's and the picture on
    // the right stays clear of it.
    title.origin.x = (bounds().width() - textWidth) / 2;
    title.size.width = textWidth;
    titleLabel()->setFrame(title);
}

}

#include "kit/BottomTitle.h"

#include "kit/StringExtension.h"

#include "platform/graphics/TextMeasure.h"

#include <algorithm>

namespace vq {

BottomTitle::BottomTitle(const platform::Rect& frame)
    : Button(frame)
{
    imageView()->setContentMode(platform::ui::ContentMode::Bottom);
}

std::shared_ptr<BottomTitle> BottomTitle::make(const platform::Rect& frame)
{
    auto button = std::make_shared<BottomTitle>(frame);
    button->layoutIfNeeded();
    return button;
}

platform::Rect BottomTitle::imageRectForContentRect(const platform::Rect&) const
{
    return {0, 0, bounds().width(), bounds().height() * 0.7};
}

platform::Rect BottomTitle::titleRectForContentRect(const platform::Rect&) const
{
    return {0, bounds().height() * 0.7, bounds().width(), bounds().height() * 0.3};
}

void BottomTitle::layoutSubviews()
{
    Button::layoutSubviews();
    const auto unlimited = platform::TextMeasure::kUnlimited;
    const double textWidth = textSizeWithFont(currentTitle(), titleLabel()->font(), {unlimited, unlimited}).width;
    // The label as wide as its text, in the middle: the label centres the text inside itself,
    // so a label of the full width moved to the text's start would push the text off-centre.
    auto title = titleLabel()->frame();
    title.size.width = std::min(textWidth, bounds().width());
    title.origin.x = (bounds().width() - textWidth) / 2;
    titleLabel()->setFrame(title);
}

}

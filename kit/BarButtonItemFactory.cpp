/*
 * Builds navigation-bar items around a button that serves as the item's custom view. Each public
 * factory sets up images, title, colours and frame, then hands the button to one shared step that
 * connects the action. The image-and-title factories differ only in the normal title colour; the
 * title-only one measures its own frame.
 */
#include "kit/BarButtonItemFactory.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasure.h"
#include "platform/ui/Button.h"
#include "kit/ColorHex.h"
#include "kit/ImageNamed.h"

namespace vq {

using platform::Color;
using platform::Rect;
using platform::ui::BarButtonItem;
using platform::ui::Button;
using platform::ui::Control;

namespace {

// Absent and empty count the same, so callers may pass either to leave a part out.
bool present(const std::optional<std::string>& text)
{
    return text && !text->empty();
}

// A text that gives no colour becomes clear, so a mistyped constant shows up as an invisible title
// rather than a crash.
Color hex(const char* text)
{
    return colorWithHexString(text).value_or(Color::clear());
}

// The last step of every factory. The button's target owns the action, so whatever the action
// captures strongly lives as long as that target; capture a screen weakly if it owns the item.
std::shared_ptr<BarButtonItem> wrap(const std::shared_ptr<Button>& button, BarItemAction action)
{
    button->addTarget(Control::TouchUpInside, [action = std::move(action)](Control&) {
        // An empty action is allowed: the button then takes the touch and does nothing.
        if (action)
            action();
    });
    return BarButtonItem::withCustomView(button);
}

std::shared_ptr<BarButtonItem> imageAndTitleItem(const std::optional<std::string>& title, const std::optional<std::string>& normalImage,
    const std::optional<std::string>& highlightedImage, BarItemAction action, Color titleColor)
{
    auto button = Button::make();
    button->setBackgroundColor(Color::clear());
    button->setAdjustsImageWhenHighlighted(false);
    // Stays 0 without a usable image, so that the title width alone decides the button's width.
    double imageWidth = 0;
    if (present(normalImage)) {
        auto image = imageWithName(*normalImage);
        button->setImage(image, Control::Normal);
        // The name may not lead to an image; the frame is then left as it was.
        if (image) {
            button->setFrame({{0, 0}, image->size()});
            imageWidth = image->size().width;
        }
    }
    if (present(highlightedImage))
        button->setImage(imageWithName(*highlightedImage), Control::Highlighted);
    if (present(title)) {
        const auto font = platform::Font::systemFont(16);
        button->setTitle(*title, Control::Normal);
        button->setTitleColor(titleColor, Control::Normal);
        button->setTitleColor(hex("#333333"), Control::Highlighted);
        button->setTitleColor(hex("#AAAAAA"), Control::Disabled);
        button->titleLabel()->setFont(font);
        // Starts from the current frame because only the width changes: origin and height stay as
        // the image, if there was one, set them. An image 20 wide with a title 32 wide makes a
        // button 52 wide.
        Rect frame = button->frame();
        frame.size.width = platform::TextMeasure::size(*title, font).width + imageWidth;
        button->setFrame(frame);
    }
    return wrap(button, std::move(action));
}

}

std::shared_ptr<BarButtonItem> itemWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& normalImage,
    const std::optional<std::string>& highlightedImage, BarItemAction action)
{
    // The normal colour equals the highlighted one here, so the title does not change while
    // pressed.
    return imageAndTitleItem(title, normalImage, highlightedImage, std::move(action), hex("#333333"));
}

std::shared_ptr<BarButtonItem> itemWithTitle(const std::optional<std::string>& title, const std::optional<std::string>& normalImage,
    const std::optional<std::string>& highlightedImage, BarItemAction action, Color titleColor)
{
    return imageAndTitleItem(title, normalImage, highlightedImage, std::move(action), titleColor);
}

std::shared_ptr<BarButtonItem> itemWithTitle(const std::string& title, BarItemAction action)
{
    auto button = Button::make();
    button->setAdjustsImageWhenHighlighted(false);
    const auto font = platform::Font::systemFont(16);
    button->setTitle(title, Control::Normal);
    button->setTitleColor(hex("#9dbf9a"), Control::Normal);
    button->setTitleColor(hex("#333333"), Control::Highlighted);
    button->setTitleColor(hex("#AAAAAA"), Control::Disabled);
    button->titleLabel()->setFont(font);
    // The title is the only content, so its measured size is the whole frame; measure with the
    // same font the label gets, or the text may not fit.
    button->setFrame({{0, 0}, platform::TextMeasure::size(title, font)});
    return wrap(button, std::move(action));
}

}

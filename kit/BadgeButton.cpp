/*
 * Draws a small count badge whose title, size and corner radius all follow from the value last
 * set. The constructor gives the fixed look, and setBadgeValue then reshapes the badge on each
 * call, keeping its origin.
 */
#include "kit/BadgeButton.h"

#include "platform/foundation/Utf16.h"
#include "platform/graphics/TextMeasure.h"
#include "kit/ColorHex.h"

namespace vq {

BadgeButton::BadgeButton()
{
    setCornerRadius(6);
    setClipsToBounds(true);
    setHidden(false);
    const auto background = currentBackgroundImage();
    setFrame(platform::Rect(frame().origin, background ? background->size() : platform::Size{}));
    titleLabel()->setFont(platform::Font::systemFont(10));
    setBackgroundColor(*colorWithHexString("#ff5959"));
    setUserInteractionEnabled(false);
}

std::shared_ptr<BadgeButton> BadgeButton::make()
{
    auto badge = std::make_shared<BadgeButton>();
    badge->layoutIfNeeded();
    return badge;
}

void BadgeButton::setBadgeValue(std::optional<std::string> value)
{
    // Stored before the hidden check, so badgeValue also returns kHiddenValue.
    m_badgeValue = value;
    // An absent value is not equal to the marker, so it goes on and shows the dot.
    if (value == kHiddenValue) {
        setHidden(true);
        return;
    }
    setHidden(false);
    const std::string text = value.value_or("");
    const auto units = platform::utf16::length(text);
    setTitle(units < 3 ? text : std::string("99+"));

    platform::Size size;
    double radius = 6;
    if (units == 0) {
        size = {8, 8};
        radius = 4;
    } else if (units == 1) {
        size = {14, 14};
        radius = 7;
    } else {
        // Measures the text that is really shown: "12" as it is, "100" as "99+".
        size = platform::TextMeasure::size(units == 2 ? text : std::string("99+"), titleLabel()->font());
        size.width += 5;
    }
    // The origin stays, so a wider badge grows to the right.
    setFrame(platform::Rect(frame().origin, size));
    setCornerRadius(radius);
}

void BadgeButton::layoutSubviews()
{
    CustomButton::layoutSubviews();
    // Set again after each base layout pass, so the title stays centred whatever that pass does to
    // the mode.
    titleLabel()->setContentMode(platform::ui::ContentMode::Center);
}

}

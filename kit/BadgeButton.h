#pragma once

#include "kit/CustomButton.h"

#include <optional>
#include <string>

namespace vq {

// The red count badge of the tab bar and list rows. Takes no touches: they go to what is below.
class BadgeButton : public CustomButton {
public:
    static constexpr const char* kHiddenValue = "app_bage_hidden";

    BadgeButton();
    static std::shared_ptr<BadgeButton> make();
    std::string className() const override { return "BadgeButton"; }

    const std::optional<std::string>& badgeValue() const { return m_badgeValue; }
    // kHiddenValue hides the badge; any other value shows it: no text an 8-point dot, one unit
    // a 14-point circle, two the text's width + 5, three or more "99+" the same way.
    void setBadgeValue(std::optional<std::string> value);

    void layoutSubviews() override;

private:
    std::optional<std::string> m_badgeValue;
};

}

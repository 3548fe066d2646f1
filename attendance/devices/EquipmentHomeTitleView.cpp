/*
 * Draws a two-part switch and reports which side was chosen. Taps and setDefaultType take the same
 * path: each runs a button's click method, which calls choose to swap the selection and colours
 * and then run equipmentClickBlock. The owner must therefore set the block before it calls
 * setDefaultType, or the first choice goes unreported.
 */
#include "attendance/devices/EquipmentHomeTitleView.h"

#include "attendance/devices/Keys.h"
#include "attendance/devices/DeviceStyle.h"

namespace vq {

namespace {

constexpr double kSwitchWidth = 180;
constexpr double kSwitchHeight = 30;
constexpr double kSwitchFont = 14;

std::shared_ptr<platform::ui::Button> switchButton(const char* title)
{
    auto button = platform::ui::Button::make();
    button->setTitle(std::string(title));
    button->titleLabel()->setFont(platform::Font::systemFont(kSwitchFont));
    button->setTitleColor(deviceColor("#9dbf9a"));
    // White is readable only on the accent background, so choose sets selection and background
    // together.
    button->setTitleColor(platform::Color::white(), platform::ui::Control::Selected);
    button->setBorderColor(deviceColor("#9dbf9a"));
    button->setBorderWidth(1);
    return button;
}

}

EquipmentHomeTitleView::EquipmentHomeTitleView()
{
    setFrame({0, 0, kSwitchWidth, kSwitchHeight});
    setCornerRadius(4);
    setClipsToBounds(true);
    m_equipmentBrandButton = switchButton(kTitleBrandSwitch);
    m_equipmentButton = switchButton(kTitleDeviceSwitch);
    // A shared pointer to the view cannot be taken inside its constructor, so the handlers keep a
    // plain one; the view holds the buttons that hold the handlers.
    auto* self = this;
    m_equipmentBrandButton->addTarget(platform::ui::Control::TouchUpInside, [self](platform::ui::Control& sender) {
        self->equipmentBrandClick(static_cast<platform::ui::Button&>(sender));
    });
    m_equipmentButton->addTarget(platform::ui::Control::TouchUpInside, [self](platform::ui::Control& sender) {
        self->equipmentClick(static_cast<platform::ui::Button&>(sender));
    });
}

std::shared_ptr<EquipmentHomeTitleView> EquipmentHomeTitleView::make()
{
    // Subviews hold their superview weakly: they join once the view is owned.
    auto view = std::make_shared<EquipmentHomeTitleView>();
    view->addSubview(view->m_equipmentBrandButton);
    view->addSubview(view->m_equipmentButton);
    return view;
}

void EquipmentHomeTitleView::setDefaultType(long type)
{
    m_defaultType = type;
    if (type == 0)
        equipmentBrandClick(*m_equipmentBrandButton);
    else
        equipmentClick(*m_equipmentButton);
}

void EquipmentHomeTitleView::equipmentBrandClick(platform::ui::Button& sender)
{
    choose(sender, *m_equipmentButton, false);
}

void EquipmentHomeTitleView::equipmentClick(platform::ui::Button& sender)
{
    choose(sender, *m_equipmentBrandButton, true);
}

void EquipmentHomeTitleView::choose(platform::ui::Button& chosen, platform::ui::Button& other, bool showList)
{
    // A second tap on the chosen side stops here, so the owner does not rebuild the child it
    // already shows. Both buttons start unselected, which lets the very first choice through.
    if (chosen.isSelected())
        return;
    chosen.setSelected(true);
    other.setSelected(false);
    const auto accent = deviceColor("#9dbf9a");
    chosen.setBackgroundColor(accent);
    other.setBackgroundColor(platform::Color::white());
    // Runs last, so the block finds both buttons already in their new state.
    if (equipmentClickBlock)
        equipmentClickBlock(showList);
}

void EquipmentHomeTitleView::layoutSubviews()
{
    // At the initial size of 180 by 30, each button is 90 wide and the second starts at x = 90.
    const auto b = bounds();
    m_equipmentBrandButton->setFrame({0, 0, b.width() / 2, b.height()});
    m_equipmentButton->setFrame({b.width() / 2, 0, b.width() / 2, b.height()});
}

}

/*
 * Creates and updates the sync switch and the finish button. The switch keeps its state in the
 * button's selected flag, inverted: selected means off. Flag and image have to change together,
 * which showSyncToClass does for both toggling and direct setting.
 */
#include "classcircle/familyactive/HandInButtons.h"

#include "classcircle/familyactive/FamilyActiveLook.h"
#include "classcircle/familyactive/Keys.h"
#include "kit/ImageNamed.h"

namespace vq {

std::shared_ptr<platform::ui::Button> makeSyncToClassButton()
{
    auto button = platform::ui::Button::make();
    // Nothing selects the new button here, so it starts with the image for on.
    button->setImage(imageWithName(std::string(kImageSyncOn)));
    button->setTitle(std::string(kTextSyncToClass));
    button->setTitleColor(familyColor(kColorTitle));
    button->titleLabel()->setFont(platform::Font::systemFont(14));
    button->setTitleEdgeInsets({0, 6, 0, 0});
    button->setContentHorizontalAlignment(platform::ui::Control::HorizontalAlignment::Left);
    return button;
}

std::shared_ptr<platform::ui::Button> makeFinishButton()
{
    auto button = platform::ui::Button::make();
    button->setTitle(std::string(kTextFinishNow));
    button->setTitleColor(platform::Color::white());
    button->titleLabel()->setFont(platform::Font::systemFont(15));
    button->setBackgroundColor(familyColor(kFamilyColorGreen));
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    return button;
}

bool toggleSyncToClassButton(platform::ui::Button& button)
{
    // As selected means off, the old flag is already the new state: a selected switch gives true,
    // is deselected and shows the on image.
    const bool on = button.isSelected();
    showSyncToClass(button, on);
    return on;
}

void showSyncToClass(platform::ui::Button& button, bool on)
{
    button.setSelected(!on);
    button.setImage(imageWithName(std::string(on ? kImageSyncOn : kImageSyncOff)));
}

void setFinishButtonTitle(platform::ui::Button& button, bool hasHomework)
{
    button.setTitle(std::string(hasHomework ? kTextSendAgain : kTextFinishNow));
}

}
